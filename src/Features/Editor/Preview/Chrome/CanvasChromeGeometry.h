#pragma once

#include "Features/Editor/Preview/Chrome/CanvasChromeConfig.h"
#include "Features/Editor/Preview/Chrome/PathPointKnobs.h"

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <array>
#include <optional>

namespace velotrine {

// Where a selected layer's chrome lies and what a point on it reaches: one geometry for the
// painter, the stage's hit regions and the canvas bridge's pass-through test. It works in the
// chrome's points, box-local (origin at the box's top-left corner, along the layer's own
// unrotated edges, 44 points of pad on every side), and maps them to the widget through the
// pose's rotation, the stage's canvas origin and the view zoom, so the chrome scales with the
// zoom. A value, rebuilt on each refresh; main thread only.
class CanvasChromeGeometry {
public:
    enum class Region { none, radius, corner, edge, rotate };
    struct Hit {
        Region region = Region::none;
        int index = 0; // the corner, edge or radius handle, in corner (edge) order
        bool operator==(const Hit&) const = default;
    };
    // Which regions take a press or a hover, from the running gesture.
    struct Enabled {
        bool radius = true;
        bool knobs = true;
        bool rotate = true;
    };

    // `canvasToWidget` maps the stage's canvas points (zoom 1) onto the widget.
    CanvasChromeGeometry(const CanvasChromeConfig& config, const QTransform& canvasToWidget);

    const CanvasChromeConfig& config() const { return m_config; }
    double boxWidth() const { return m_config.box.width(); }
    double boxHeight() const { return m_config.box.height(); }
    // Box-local chrome points to the widget, and back.
    const QTransform& localToWidget() const { return m_localToWidget; }
    QPointF local(QPointF widget) const { return m_widgetToLocal.map(widget); }

    bool showsRadiusHandles() const;
    bool showsEdgeKnobs() const;
    bool showsResizeKnobs() const;
    bool showsOutline() const;
    std::array<QPointF, 4> radiusHandles() const; // box-local
    std::array<QPointF, 4> corners() const;
    std::array<QPointF, 4> edgeMiddles() const; // top, bottom, leading, trailing
    QPointF rotateKnob() const; // the stalk's knob, 26 above the middle of the top edge
    // A drawn path's point knobs, built once with the geometry; none outside path mode.
    const PathPointKnobs& pathKnobs() const { return m_pathKnobs; }
    bool showsPathKnobs() const { return inPathMode() && m_config.pathPointEditing; }
    QPointF stalkFoot() const;

    // The control under a box-local point, frontmost first: the nearest radius handle within
    // 20, the resize knobs' squares, the rotate knob within 26 (with the rotate tool the
    // padded frame off the knobs and away from the radius handles).
    Hit hitTest(QPointF local, Enabled enabled) const;
    Hit hitTest(QPointF local) const { return hitTest(local, Enabled { true, true, true }); }
    // Whether the canvas bridge leaves a press at a box-local point to the chrome. Its reaches
    // are the bridge's own (22 around the rotate knob and the radius handles, min(0.4 × short
    // side, 22) around the corners and 0.72 of that at the edges, 18 around path points).
    bool passesThrough(QPointF local) const;

    static constexpr double kPad = 44;
    static constexpr double kStalkLength = 26;
    static constexpr double kRadiusHandleMinimumBox = 28;
    static constexpr double kRadiusHitReach = 20;
    static constexpr double kRotateHitReach = 26;
    static constexpr double kCornerHitSquare = 26;
    static constexpr double kEdgeHitSquare = 24;
    static constexpr double kKnobSize = 10;
    static constexpr double kPassRadiusReach = 22;
    static constexpr double kPassKnobReach = 22;
    static constexpr double kPassPathReach = 18;
    static constexpr double kPullOutKnobOffset = 28;

private:
    bool inPathMode() const;
    bool passesOnPathPoints(QPointF local) const;
    std::optional<int> nearestRadiusHandle(QPointF local, double reach) const;

    CanvasChromeConfig m_config;
    PathPointKnobs m_pathKnobs;
    QTransform m_localToWidget;
    QTransform m_widgetToLocal;
};

} // namespace velotrine
