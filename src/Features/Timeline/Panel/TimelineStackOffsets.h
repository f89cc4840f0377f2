#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

#include <utility>

namespace velotrine {

// Fans out items that lie close together on the timeline: walking a list ordered by time, each
// cluster runs from its first item (the anchor) for as long as an item lies less than
// max(10 / max(pps, 1), 0.08) s after the anchor; the k-th member of a cluster of two or more
// is shifted 8 k points right. Lone items get no entry (a shift of 0).
namespace TimelineStackOffsets {

QHash<QUuid, double> stackOffsets(const QList<std::pair<QUuid, double>>& byTime, double pixelsPerSecond);

} // namespace TimelineStackOffsets

} // namespace velotrine
