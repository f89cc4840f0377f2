#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace velotrine {

class PreviewBindings;
struct PreviewPlayerState;

// The stage's two view gestures: a touchpad pinch zooms the view (0.25...4), a middle-button
// drag of at least 2 points pans it. The gestures change only the view zoom and pan, never
// the layout. The stage turns them off in presentation. Main thread.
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
