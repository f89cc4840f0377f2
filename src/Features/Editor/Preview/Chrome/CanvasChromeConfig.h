#pragma once

#include "Core/Models/PathPoint.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>

namespace velotrine {

// What a selected layer asks of its selection chrome: its box, the posed clip the gestures
// start from, and which handles it offers. Geometry in the stage's canvas points (zoom 1),
// y down; the box is unrotated and turns by the clip's pose rotation about its centre.
struct CanvasChromeConfig {
    QRectF box;
    QSizeF canvasSize; // the stage's canvas, points
    TimelineClip clip; // its transform is the pose shown
    double cornerRadius = 0; // points, at least 0
    double minWidth = 0; // canvas fractions
    double minHeight = 0;
    bool keepAspect = false;
    bool showsRadiusHandle = false;
    bool showsEdgeHandles = false;
    bool circularOutline = false;
    bool pathChrome = false; // a drawn path: dashed outline
    bool hidePathBounds = false; // with pathChrome: no outline, no resize knobs
    QList<PathPoint> pathPoints; // box units; path mode when pathChrome and more than one
    std::optional<int> selectedPathPoint;
    // In path mode: the points' knobs show and take drags (the clip's shapeStyle carries them).
    bool pathPointEditing = false;
    bool rotateToolActive = false;
    // Applied after the pose (a transition's motion of the plate, for one).
    QTransform extraTransform;
    // The layer's own rule for every clip a gesture reports, live and at the commit (a shape
    // writes a dragged corner radius into its style); none leaves the clip as edited.
    std::function<TimelineClip(const TimelineClip& edited)> syncEdited;
    std::function<void(const TimelineClip& edited)> onLive;
    std::function<void(const TimelineClip& before, const TimelineClip& after)> onCommit;
    // A point knob's press selects that point.
    std::function<void(int index)> onSelectPathPoint;
};

} // namespace velotrine
