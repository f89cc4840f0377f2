#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace velotrine {

class PreviewBindings;
struct PreviewPlayerState;

// The stage's view gestures: a touchpad pinch zooms the view (0.25...4), a middle-button drag
// of at least 2 points pans it, and the wheel zooms or pans it where the X server gives no
// touchpad gestures. They change only the view zoom and pan, never the layout. The stage turns
// them off in presentation. Main thread.
class PreviewViewGestures {
public:
    PreviewViewGestures(PreviewBindings& bindings, PreviewPlayerState& state);

    // One step of a pinch; `delta` is Qt's, multiplied into the pinch's running
    // magnification (1 + delta).
    void pinchChanged(double delta);
    // The next pinch starts from the scale reached.
    void pinchEnded();

    void panPressed(QPointF position);
    // While exactly the middle button is down and the drag has gone 2 points, the offset is
    // the one at the start plus the drag.
    void panMoved(QPointF position, bool onlyMiddleButton);
    void panReleased();

    // One scroll over the stage at `anchor` (widget points; `centre` is the widget's): with Ctrl
    // or Alt it zooms about the anchor by e^(0.008 dy), dy being the scroll's pixels when it has
    // them (a touchpad) and else its wheel notches x 10, a positive dy zooming in; without, a
    // scroll with pixels pans by them. False for what it leaves alone (a plain wheel scroll).
    bool scrolled(QPointF anchor, QPointF centre, QPointF pixels, QPointF notches, bool zoomModifier);
    // Zooms by `factor` within 0.25...4 keeping the content point under `anchor` in place.
    void zoomAbout(double factor, QPointF anchor, QPointF centre);

    static constexpr double kMinimumScale = 0.25;
    static constexpr double kMaximumScale = 4;
    static constexpr double kPanMinimumDistance = 2;

private:
    PreviewBindings& m_bindings;
    PreviewPlayerState& m_state;
    double m_magnification = 1;
    std::optional<QPointF> m_panStart;
};

} // namespace velotrine
