#pragma once

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

class EditorSession;
class SingleShotScheduler;
struct PreviewPlayerState;

// The stage's view gestures: a touchpad pinch zooms the view (0.25...4), a middle-button drag
// of at least 2 points pans it, and the wheel zooms or pans it where the X server gives no
// touchpad gestures. They change only the view zoom and pan, never the layout. The stage turns
// them off in presentation.
//
// The gestures work on their own scale and offset and publish the pair to the session at
// most once per display frame: the first change starts a single-shot timer of one frame
// interval, each frame with a change publishes and waits another frame, and a frame without
// one ends the gesture. While a gesture runs, changes of the session's pair from elsewhere do
// not overwrite the working values; when idle, the next gesture starts from the session's
// values (so the editor's reset applies at once). Main thread.
class PreviewViewGestures {
public:
    // `frameSeconds` gives the display's frame interval.
    PreviewViewGestures(EditorSession& session, PreviewPlayerState& state, SingleShotScheduler& scheduler,
        std::function<double()> frameSeconds);
    ~PreviewViewGestures();
    PreviewViewGestures(const PreviewViewGestures&) = delete;
    PreviewViewGestures& operator=(const PreviewViewGestures&) = delete;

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
    // Zooms by `factor` within 0.25...4 keeping the content point under `anchor` in place;
    // published with the next frame.
    void zoomAbout(double factor, QPointF anchor, QPointF centre);
    // The zoom keys: zooms and publishes at once, even when the limits left it unchanged.
    void zoomAndPublish(double factor, QPointF anchor, QPointF centre);

    // Runs when a gesture ends (the stage renders the picture at the zoom reached).
    void setEnded(std::function<void()> ended) { m_ended = std::move(ended); }

    // The working values (the session's while idle).
    double scale() const;
    QSizeF offset() const;
    bool isGestureRunning() const { return m_running; }
    // How many times the pair was handed to the session.
    int publishCount() const { return m_publishes; }

    static constexpr double kMinimumScale = 0.25;
    static constexpr double kMaximumScale = 4;
    static constexpr double kPanMinimumDistance = 2;
    static constexpr double kSlowestFrameRate = 30;

private:
    void begin();
    void changed();
    void frame();
    void publish();
    // Nothing waits for a frame: the gesture is over.
    void endUnlessPending();
    void end();
    // The zoom arithmetic on the working values; false when the limits leave the scale as it is.
    bool applyZoom(double factor, QPointF anchor, QPointF centre);

    EditorSession& m_session;
    PreviewPlayerState& m_state;
    SingleShotScheduler& m_scheduler;
    std::function<double()> m_frameSeconds;
    double m_magnification = 1;
    std::optional<QPointF> m_panStart;
    double m_scale = 1;
    QSizeF m_offset { 0, 0 };
    bool m_running = false;
    bool m_dirty = false;
    std::optional<std::uint64_t> m_frameToken;
    int m_publishes = 0;
    std::function<void()> m_ended;
};

} // namespace velotrine
