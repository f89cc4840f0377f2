#pragma once

#include "Features/Editor/Preview/CanvasManipulationContext.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Features/Editor/Preview/Chrome/CanvasLayerResizeChrome.h"
#include "Features/Editor/Preview/Chrome/PathPointDrag.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QUuid>

#include <functional>
#include <optional>

class QMouseEvent;
class QPainter;
class QWidget;

namespace velotrine {

class CanvasEditorBridge;

class CanvasLayerStack;
class FastTooltip;

// The stage's side of the selection chrome: the geometries of the selected layers after each
// refresh, the hit regions a press or a hover reaches (frontmost layer first), the cursors
// and the one tooltip, the rotate auto-engage reports, the canvas bridge's pointer capture,
// and the ends of a gesture. The stage forwards its mouse events and paints through it.
// Main thread only.
class CanvasChromeHost {
public:
    struct Entry {
        QString identity; // the layer record's
        CanvasChromeGeometry geometry;
    };

    // `restack` refreshes the stage after a live step; `dropLive` drops a clip's live pose.
    CanvasChromeHost(QWidget& stage, CanvasEditorBridge& bridge, std::function<void()> restack,
        std::function<void(const QUuid&)> dropLive);

    // After each refresh. `canvasToWidget` maps the stage's canvas points onto the widget;
    // `takesPresses` says whether the canvas tool lets the chrome take presses. A gesture
    // whose layer left the stack is committed; one whose layer shows another clip is dropped.
    void update(const CanvasLayerStack& stack, const QTransform& canvasToWidget,
        const CanvasManipulationContext& context, bool takesPresses);

    const QList<Entry>& entries() const { return m_entries; }
    const CanvasLayerResizeChrome& chrome() const { return m_chrome; }
    CanvasLayerResizeChrome& chrome() { return m_chrome; }
    const PathPointDrag& pointDrag() const { return m_pointDrag; }
    // A handle gesture or a point drag runs.
    bool isGestureRunning() const { return m_chrome.isRunning() || m_pointDrag.isRunning(); }
    // The control under a widget point: the layer's entry index and the region.
    std::optional<std::pair<int, CanvasChromeGeometry::Hit>> hitAt(QPointF widget) const;
    // The path point knob under a widget point, frontmost layer first; point knobs lie above
    // the resize controls.
    std::optional<std::pair<int, PathPointKnobs::Knob>> pathKnobAt(QPointF widget) const;
    QString tooltipText() const;
    // The last hover lies on a path point knob (whose cursor is the crosshair).
    bool hoversPathKnob() const { return m_pathKnobHover; }

    // True when the event was the chrome's.
    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);
    bool release(const QMouseEvent& event);
    // Ends a running gesture with its commit (a lost grab, deactivation, the stage hiding).
    void end();

    void paint(QPainter& painter) const;

    static QString tooltipFor(std::optional<CanvasChromeGeometry::Region> region, bool rotateTool);

private:
    bool pressPathKnob(const QMouseEvent& event, int entry, const PathPointKnobs::Knob& knob);
    std::optional<QUuid> runningClipID() const;
    void hover(QPointF widget);
    void setRotateHover(bool hovering);
    void finish();
    void revert();

    QWidget& m_stage;
    CanvasEditorBridge& m_bridge;
    std::function<void()> m_restack;
    std::function<void(const QUuid&)> m_dropLive;
    FastTooltip* m_tooltip = nullptr;
    QList<Entry> m_entries;
    QTransform m_canvasToWidget;
    CanvasManipulationContext m_context;
    bool m_takesPresses = false;
    CanvasLayerResizeChrome m_chrome;
    PathPointDrag m_pointDrag;
    QString m_gestureIdentity;
    bool m_captured = false;
    bool m_finishing = false;
    bool m_rotateHover = false;
    bool m_cursorSet = false;
    bool m_pathKnobHover = false;
};

} // namespace velotrine
