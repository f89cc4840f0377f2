#pragma once

#include "Core/Models/TimelineClip.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeConfig.h"
#include "Features/Editor/Preview/Chrome/PathPointKnobs.h"

#include <QPointF>
#include <QUuid>

#include <optional>

namespace velotrine {

// One drag of a pen path's anchor or handle knob. Every step starts again from the values at
// the press with the pointer's whole travel, so errors do not accumulate; the clip it reports
// is the press's clip (the pose and style shown) with the edited points. It never changes
// the project: steps go to the config's onLive, the end to its onCommit (also when nothing
// moved; the receiver compares).
//
// States: idle -> dragging (begin) -> idle (end(): the release, a lost grab, the window's
// deactivation, the layer leaving the stack; revert(): the layer's clip changed, nothing is
// reported). The dragged index and kind hold until the end, also when the path closes or
// opens under the gesture. Main thread only.
class PathPointDrag {
public:
    bool isRunning() const { return m_baseline.has_value(); }
    std::optional<QUuid> clipID() const;
    const std::optional<TimelineClip>& liveClip() const { return m_live; }

    // `canvasPoint` is the pointer in the stage's canvas points (the view zoom undone).
    // False while a drag runs or when the config has no such point.
    bool begin(const CanvasChromeConfig& config, const PathPointKnobs::Knob& knob, QPointF canvasPoint);
    // Alt held at this step leaves the opposite handle as it is.
    void step(QPointF canvasPoint, bool breakSymmetry);
    void end();
    std::optional<QUuid> revert();

    // The edit of one step on `points` (the live points before it): the pointer's travel
    // `delta` in canvas points, turned into the layer's axes by -rotationDegrees and divided
    // by the box; anchors are held to -0.05...1.05; the closing copy follows when `points`
    // was closed.
    static QList<PathPoint> edited(QList<PathPoint> points, int index, PathPointKnobs::KnobKind kind,
        const PathPoint& startPoint, const PathTangent& startHandle, QPointF delta, double rotationDegrees, QSizeF box,
        bool breakSymmetry);

    static constexpr double kAnchorMinimum = -0.05;
    static constexpr double kAnchorMaximum = 1.05;

private:
    CanvasChromeConfig m_config;
    std::optional<TimelineClip> m_baseline;
    std::optional<TimelineClip> m_live;
    int m_index = 0;
    PathPointKnobs::KnobKind m_kind = PathPointKnobs::KnobKind::anchor;
    QPointF m_startCanvas;
    PathPoint m_startPoint;
    PathTangent m_startHandle;
};

} // namespace velotrine
