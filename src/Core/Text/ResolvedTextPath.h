#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace velotrine {

// The canvas points of the path a text follows: the outline of the path shape clip its
// style names, posed at a timeline time. Empty when the style follows no path, the clip is
// gone or is not a path shape.
QList<QPointF> resolvedTextPath(
    const QList<TimelineClip>& clips, const TextClipStyle& style, double time, const QSizeF& canvasSize);

// The same with the clips of `clips` or else of `timeline`; empty with neither.
QList<QPointF> resolvedTextPath(const TextClipStyle& style, double time, const QSizeF& canvasSize,
    const QList<TimelineClip>* clips, const TimelineDocument* timeline);

} // namespace velotrine
