#include "Features/Export/ExportCompositionSource.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/BlankVideoFactory.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Platform/Media/ProxyGenerator.h"

#include <QDir>

#include <algorithm>

namespace velotrine::ExportCompositionSource {

namespace {

double rangeEnd(const ExportSettings& settings) { return settings.exportRange ? settings.exportRange->end.seconds : 0; }

} // namespace

QString canvasPlatePath(const QString& packageURL)
{
    // A plate is rebuilt freely; a link at its place is replaced, never written through.
    return resolvePackageFileForReplacing(packageURL, QStringLiteral("Cache/canvas-plate.mp4")).value_or(QString());
}

QString sourceVideo(
    const VelotrineProject& project, const QString& packageURL, const ExportSettings& settings, std::stop_token stop)
{
    const std::optional<MediaReference> recording = project.screenCaptureMedia();
    if (!recording) {
        const QString plate = canvasPlatePath(packageURL);
        if (plate.isEmpty())
            throw VelotrineError::exportFailed(QStringLiteral("The package's Cache folder cannot be written."));
        const double duration = std::max({ 0.25, project.timeline.duration().seconds, rangeEnd(settings) });
        BlankVideoFactory::make(duration, std::max<std::int64_t>(project.canvas.width, 2),
            std::max<std::int64_t>(project.canvas.height, 2), project.canvas.backgroundColorHex, settings.frameRate,
            plate, stop);
        return plate;
    }
    const bool preferProxy
        = settings.quality == ExportSettings::QualityProfile::web && std::max(settings.width, settings.height) <= 800;
    // When the recording cannot be decoded, the export makes the screen proxy and reads that.
    const ProxyGenerator proxies;
    return ExportSourceResolver::resolvedExportVideoPath(packageURL, recording->relativePath, preferProxy,
        [&proxies](const QString& package, const QString& source, int maxEdge) {
            return proxies.ensureScreenProxy(package, source, maxEdge);
        });
}

QList<TimelineClip> visibleClips(const TimelineDocument& timeline) { return timeline.visibleClips(); }

QList<TimelineClip> mainScreenClipsByStart(const QList<TimelineClip>& clips)
{
    QList<TimelineClip> screen;
    for (const TimelineClip& clip : clips) {
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
            screen.append(clip);
    }
    std::stable_sort(screen.begin(), screen.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    return screen;
}

VideoFrameOrientation::Affine orientationOf(const MediaTrack& track)
{
    // Our decoders give the frames upright already: the record is kept, the turn is not.
    return VideoFrameOrientation::decodedFrameRecord(track);
}

ExportComposition compose(const VelotrineProject& project, const QString& packageURL, const QString& sourcePath,
    const ExportSettings& settings, const MediaProbe& probe)
{
    ExportComposition result;
    result.sourcePath = sourcePath;
    result.screenClips = mainScreenClipsByStart(project.timeline.clips);
    if (!sourcePath.isEmpty()) {
        const MediaAsset source = probe.probe(sourcePath);
        const MediaTrack* video = source.firstTrack(MediaTrackKind::video);
        if (!video)
            throw VelotrineError::exportFailed(QStringLiteral("No video track"));
        result.screenOrientation = orientationOf(*video);
        const double fallback
            = std::max({ 0.25, project.timeline.duration().seconds, source.durationSeconds, rangeEnd(settings) });
        const auto screen = TimelineCompositionBuilder::insertScreenVideo(
            result.composition, probe, sourcePath, project.timeline.clips, fallback);
        result.screenTrackId = screen.trackId;
        result.screenDuration = screen.duration;
    }

    const QList<TimelineClip> visible = visibleClips(project.timeline);
    result.overlayTrackIds = TimelineCompositionBuilder::insertOverlayVideos(
        result.composition, probe, packageURL, visible, project.media);
    for (auto it = result.overlayTrackIds.cbegin(); it != result.overlayTrackIds.cend(); ++it) {
        const auto clip = std::find_if(project.timeline.clips.begin(), project.timeline.clips.end(),
            [&](const TimelineClip& c) { return c.id == it.key(); });
        const MediaReference* media
            = clip == project.timeline.clips.end() ? nullptr : findMedia(project.media, clip->mediaID);
        if (!media || result.overlayOrientations.contains(media->relativePath))
            continue;
        VideoFrameOrientation::Affine orientation;
        if (const auto path = resolvePackagePath(packageURL, media->relativePath)) {
            try {
                if (const MediaTrack* track = probe.probe(*path).firstTrack(MediaTrackKind::video))
                    orientation = orientationOf(*track);
            } catch (const VelotrineError&) {
                // The identity: the overlay's picture still comes upright from its decoder.
            }
        }
        result.overlayOrientations.insert(media->relativePath, orientation);
    }
    return result;
}

} // namespace velotrine::ExportCompositionSource
