#pragma once

#include "Features/Recording/Pickers/PickerOverlaySpace.h"

#include <QImage>
#include <QWidget>

namespace velotrine {

// The top-level window a picker puts over one screen: frameless, above everything, out of
// the window manager's hands, placed with its screen's geometry. With a compositor it is
// translucent and the painting dims the desktop; without one it paints a still picture of
// its screen taken before it mapped (the backdrop), dimmed the same way.
class PickerOverlayWindow : public QWidget {
    Q_OBJECT

public:
    // `backdrop` is the screen in root pixels; a null image asks for a translucent window.
    PickerOverlayWindow(const PickerOverlaySpace& space, const QImage& backdrop, QWidget* parent = nullptr);

    const PickerOverlaySpace& space() const { return m_space; }
    bool hasBackdrop() const { return !m_backdrop.isNull(); }
    // Covers `screen` (none: keeps the geometry of its space at scale 1, for offscreen use).
    void placeOn(QScreen* screen);
    // Takes no more input and vanishes at once; it stays for its owner to close.
    void hideAtOnce();
    // Hidden, closed and deleted on a later turn (it may be inside one of its own events).
    void closeAndRelease();

    // `picture` under black layers of the given opacities, one over the other: how the
    // backdrop looks through the dimming. Keeps the picture's device pixel ratio.
    static QImage dimmed(const QImage& picture, std::initializer_list<double> opacities);
    // The combined opacity of black layers of `opacities`, one over the other.
    static double combinedOpacity(std::initializer_list<double> opacities);
    // Pictures of the screens for the backdrops, taken now: one per space, in order; all null
    // when a compositor runs (the windows are translucent then) or nothing can be read.
    static QList<QImage> backdropsFor(const QList<PickerOverlaySpace>& spaces);

protected:
    // Paints `rect` (logical) from a copy of the backdrop made with dimmed(), or fills it
    // with black at `opacity` over transparency without a backdrop.
    void paintDimmed(QPainter& painter, const QRect& rect, const QImage& copy, double opacity) const;

    QImage m_backdrop; // root pixels, device pixel ratio = the space's scale

private:
    PickerOverlaySpace m_space;
};

} // namespace velotrine
