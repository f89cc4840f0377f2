#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// One screen of the desktop as the capture side sees it. Frames are in global top-left
// points (on X11 a point is a pixel of the root window, so `backingScale` is 1).
struct CaptureScreen {
    std::optional<std::uint32_t> displayID; // the display this screen shows; none when unknown
    QRectF frame;
    double backingScale = 1;
    bool isMain = false; // the primary screen
    QString name; // the window system's name of the monitor; empty when it has none

    bool operator==(const CaptureScreen&) const = default;
};

// The screens in the window system's order, read afresh at every call (nothing is cached,
// so a call sees the current arrangement). Main thread. Empty without a display.
QList<CaptureScreen> currentCaptureScreens();

// The first screen of a display, in list order.
const CaptureScreen* screenOfDisplay(const QList<CaptureScreen>& screens, std::uint32_t displayID);

// The screen flagged main, else the first; none for an empty list.
const CaptureScreen* mainScreen(const QList<CaptureScreen>& screens);

} // namespace velotrine
