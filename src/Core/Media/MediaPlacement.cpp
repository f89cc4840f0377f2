#include "Core/Media/MediaPlacement.h"

#include "Core/Utilities/Uuid.h"

#include <QFileInfo>

#include <algorithm>

namespace velotrine::MediaImportService {

namespace {

constexpr double kSmallestAspect = 0.05;
constexpr double kSmallestSide = 0.05;
constexpr double kOverlapTolerance = 0.001;

std::optional<double> mediaAspect(const MediaReference* media)
{
    if (!media || !media->width || !media->height || *media->width < 2 || *media->height < 2)
        return std::nullopt;
    return double(*media->width) / double(*media->height);
}

} // namespace

TrackKind resolvePlacementTrack(Kind kind, std::optional<TrackKind> dropTrack, bool)
{
    switch (kind) {
    case Kind::video:
        if (dropTrack == TrackKind::broll || dropTrack == TrackKind::camera)
            return *dropTrack;
        return TrackKind::screen;
    case Kind::audio:
        if (dropTrack && isAudioTrack(*dropTrack))
            return *dropTrack;
        return TrackKind::music;
    case Kind::image:
        if (dropTrack
            && (*dropTrack == TrackKind::screen || *dropTrack == TrackKind::broll || *dropTrack == TrackKind::images
                || *dropTrack == TrackKind::overlays))
            return *dropTrack;
        return TrackKind::overlays;
    }
    return TrackKind::screen;
}

LayerTransform picturePose(const MediaReference* media, double canvasAspect, double scaleLimit)
{
    const double canvas = std::max(canvasAspect, kSmallestAspect);
    const double aspect = mediaAspect(media).value_or(canvas);
    double width = scaleLimit;
    double height = scaleLimit;
    if (aspect > canvas)
        height = scaleLimit * canvas / aspect;
    else
        width = scaleLimit * aspect / canvas;
    LayerTransform pose = LayerTransform::identity;
    pose.x = 0.5;
    pose.y = 0.5;
    pose.width = std::clamp(width, kSmallestSide, scaleLimit);
    pose.height = std::clamp(height, kSmallestSide, scaleLimit);
    pose.cornerRadius = 0.012;
    pose.maskShape = LayerTransform::MaskShape::rounded;
    pose.contentFit = LayerTransform::ContentFit::cover;
    pose.aspectLocked = true;
    return pose;
}

std::optional<TimelineClip> makeClip(
    const MediaReference& media, std::optional<TrackKind> track, MediaTime start, double canvasAspect)
{
    const std::optional<Kind> kind = classify(media.relativePath);
    if (!kind)
        return std::nullopt;
    TimelineClip clip;
    clip.track = track.value_or(defaultTrack(*kind));
    clip.kind = clipKind(*kind, clip.track);
    if (*kind == Kind::image && media.relativePath.contains(u"Media/Freeze/"))
        clip.kind = ClipKind::freezeFrame;
    const double duration = media.duration ? media.duration->seconds : *kind == Kind::image ? 3.0 : 1.0;

    clip.id = makeUuid();
    clip.layerIndex = 0;
    clip.mediaID = media.id;
    clip.start = start;
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(0);
    clip.sourceOut = MediaTime(duration);
    clip.speed = 1;
    clip.changesPitch = true;
    clip.isReversed = false;
    clip.volume = 1;
    clip.isMuted = clip.track == TrackKind::broll || clip.kind == ClipKind::broll;
    clip.label = QFileInfo(media.relativePath).fileName();
    switch (*kind) {
    case Kind::audio:
        clip.transform = LayerTransform::identity;
        break;
    case Kind::video:
        clip.transform = picturePose(&media, canvasAspect, 1.0);
        break;
    case Kind::image:
        clip.transform = picturePose(&media, canvasAspect, kImageScaleLimit);
        break;
    }
    clip.look = ClipLook {};
    clip.textStyle.reset();
    clip.shapeStyle.reset();
    clip.keyframes.clear();
    clip.autoAnimate = true;
    clip.parentID.reset();
    clip.linkGroupID.reset();
    clip.clipsToBounds = true;
    clip.isMaskGroup = false;
    return clip;
}

bool overlapsPrimaryMain(const QList<TimelineClip>& clips, double start, double duration)
{
    return std::any_of(clips.cbegin(), clips.cend(), [&](const TimelineClip& main) {
        if (main.track != TrackKind::screen || main.layerIndex != 0 || main.kind == ClipKind::group)
            return false;
        return start + duration - kOverlapTolerance > main.start.seconds
            && main.start.seconds + main.duration.seconds - kOverlapTolerance > start;
    });
}

void styleAsExtraMainView(TimelineClip& clip, const MediaReference* media, Kind kind, double canvasAspect)
{
    if (clip.track != TrackKind::screen || clip.layerIndex < 1 || clip.kind == ClipKind::group || kind == Kind::audio)
        return;
    clip.transform = picturePose(media, canvasAspect, 1.0);
    if (kind == Kind::video)
        clip.isMuted = true;
}

} // namespace velotrine::MediaImportService
