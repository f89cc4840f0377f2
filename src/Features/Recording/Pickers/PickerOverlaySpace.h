#pragma once

#include "Platform/Capture/CaptureScreen.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>

class QScreen;

namespace velotrine {

// One picker overlay's two spaces: root-window pixels outside, the overlay's logical pixels
// (top-left at the screen's corner) inside. `scale` is root pixels per logical pixel, the
// screen's devicePixelRatio.
struct PickerOverlaySpace {
    QRectF rootFrame; // the screen in root pixels
    double scale = 1;

    QSizeF logicalSize() const { return rootFrame.size() / scale; }
    QPointF toRoot(QPointF local) const { return rootFrame.topLeft() + local * scale; }
    QRectF toRoot(const QRectF& local) const { return QRectF(toRoot(local.topLeft()), local.size() * scale); }
    QPointF toLocal(QPointF root) const { return (root - rootFrame.topLeft()) / scale; }
    QRectF toLocal(const QRectF& root) const { return QRectF(toLocal(root.topLeft()), root.size() / scale); }

    bool operator==(const PickerOverlaySpace&) const = default;
};

// A screen a picker can cover.
struct PickerScreen {
    QScreen* screen = nullptr;
    PickerOverlaySpace space;
    std::optional<std::uint32_t> displayID; // the capture side's display of the screen
};

// The screens of the application in Qt's order, each matched with its capture screen.
// Main thread.
QList<PickerScreen> currentPickerScreens();

// The spaces of the screens, in order.
QList<PickerOverlaySpace> spacesOf(const QList<PickerScreen>& screens);

// The Qt screen of a capture screen: by the monitor's name, else by its frame in root pixels.
QScreen* qtScreenOf(const CaptureScreen& screen);

} // namespace velotrine
