#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QList>

#include <optional>

namespace velotrine {

// Turning a media reference into a new timeline clip. Pure value functions; any thread.
// Calling order when media is placed: classify, resolvePlacementTrack, makeClip, choose the
// layer (on `screen`, layer 0 unless overlapsPrimaryMain), then styleAsExtraMainView.
namespace MediaImportService {

// The scale limit of a new image clip's fitted size; video and extra main views use 1.
inline constexpr double kImageScaleLimit = 0.72;

// The track media of a kind goes to when dropped on `dropTrack` (nothing: no track).
TrackKind resolvePlacementTrack(Kind kind, std::optional<TrackKind> dropTrack, bool hasMainPicture);

// The pose of a new picture: centred, fitted inside the canvas at `scaleLimit` (media of
// unknown size fill the limit box), each side clamped to 0.05...limit, rounded corners.
LayerTransform picturePose(const MediaReference* media, double canvasAspect, double scaleLimit);

// A new clip for the media on `track` (nothing: the kind's default track) at `start`;
// nothing when the path has no supported extension.
std::optional<TimelineClip> makeClip(
    const MediaReference& media, std::optional<TrackKind> track, MediaTime start, double canvasAspect);

// Whether [start, start + duration) overlaps a primary main clip by more than 1 ms.
bool overlapsPrimaryMain(const QList<TimelineClip>& clips, double start, double duration);

// Gives a picture stacked above layer 0 of `screen` the full-fit pose (video is muted too);
// leaves every other clip alone.
void styleAsExtraMainView(TimelineClip& clip, const MediaReference* media, Kind kind, double canvasAspect);

} // namespace MediaImportService

} // namespace velotrine
