#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>

#include <optional>

namespace velotrine {

// The recording on the main picture lane at a playhead, as the crop routes and the
// recording crop sheet pick it. Any thread.
namespace MainPictureAtPlayhead {

// start − 0.002 ≤ t ≤ end + 0.002.
bool spans(const TimelineClip& clip, double playheadSeconds);
// Among the top-level main-picture clips spanning the playhead: the first that
// OverlayPlaybackSlot::preferredActiveClips gives, else the first of them; none when none
// spans it.
std::optional<TimelineClip> clip(const QList<TimelineClip>& clips, double playheadSeconds);

constexpr double kSlackSeconds = 0.002;

} // namespace MainPictureAtPlayhead

} // namespace velotrine
