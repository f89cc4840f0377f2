#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace velotrine {

// The read-only facts of the project panel, as text that does not follow the locale.
namespace ProjectPanelText {

// "3 media · 2 captions · 1 overlays", or "0". A clip counts as media when it has media, as a
// caption by kind, and as an overlay without media on images or overlays or as a title,
// shape, path or group; one clip may count twice.
QString clipSummary(const QList<TimelineClip>& clips);
// "83.0s": one decimal, whatever the locale.
QString durationText(double seconds);
// "2880×1800".
QString sizeText(std::int64_t width, std::int64_t height);

} // namespace ProjectPanelText

} // namespace velotrine
