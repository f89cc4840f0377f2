#pragma once

#include "Core/Models/PathPoint.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

// The knobs of a selected pen path's point editing, box-local (origin at the box's top-left
// corner, along its unrotated edges, in chrome points): an anchor knob for each editable
// point and a handle knob at the end of each usable handle, and of the selected point's
// default handles. One geometry for the painter, the stage's press and hover and the canvas
// bridge's pass-through. A value, built once per refresh of the chrome; main thread only.
class PathPointKnobs {
public:
    enum class KnobKind { anchor, handleOut, handleIn };
    struct Knob {
        KnobKind kind = KnobKind::anchor;
        int index = 0; // the point's index in the path
        QPointF centre; // box-local
        QPointF anchor; // the point's own position (a handle's line starts there)
        bool isDefaultHandle = false; // shown only: the point has no usable handle there
        bool operator==(const Knob&) const = default;
    };

    PathPointKnobs() = default;
    // `box` is the drawn box's size in chrome points.
    PathPointKnobs(const QList<PathPoint>& points, std::optional<int> selected, QSizeF box);

    // Anchors and handles in drawing order: each point's handles, then its anchor.
    const QList<Knob>& knobs() const { return m_knobs; }
    int editablePointCount() const { return m_editable; }
    std::optional<int> selected() const { return m_selected; }
    // The knob under a box-local point: within kHitReach of its centre, anchors before
    // handles, the later point first among equals.
    std::optional<Knob> hitTest(QPointF local) const;
    QString tooltip(const Knob& knob) const;

    // The points that get knobs: all but the last of a closed path (it repeats the first).
    static int editableCount(const QList<PathPoint>& points);
    // A handle counts when either component is 0.00001 or more in magnitude.
    static bool isUsable(const std::optional<PathTangent>& handle);
    // The handle a selected point without a usable one shows, kDefaultHandleLength along x.
    static PathTangent defaultHandle(KnobKind kind, double boxWidth);

    static constexpr double kAnchorDiameter = 13;
    static constexpr double kSelectedAnchorDiameter = 14;
    static constexpr double kHandleDiameter = 13;
    static constexpr double kHitReach = 18; // a 36 x 36 circle
    static constexpr double kDefaultHandleLength = 28;

private:
    QList<Knob> m_knobs;
    int m_editable = 0;
    std::optional<int> m_selected;
};

} // namespace velotrine
