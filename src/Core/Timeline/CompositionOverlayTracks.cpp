#include "Core/Media/MediaImportService.h"
#include "Core/Timeline/CompositionRuns.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/PackagePath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace velotrine::TimelineCompositionBuilder {

using namespace compositionruns;

namespace {

bool isVideoFile(const QString& path)
{
    return QFileInfo::exists(path) && MediaImportService::classify(path) == MediaImportService::Kind::video;
}

// The files to try for a media reference, best first. Paths come from the project file, so
// both go through the package resolver; a refused path counts as missing, and its proxy name
// (made from that path) is never tried. The export tries the original first. The preview
// (`previewEdge` set) plays an imported file that exists as it is, else the proxy of its edge
// when that exists, else the original; the other stays as the fallback.
QStringList candidateFiles(
    const QString& packageURL, const MediaReference& reference, const std::optional<int>& previewEdge)
{
    const std::optional<QString> mediaFile = resolvePackagePath(packageURL, reference.relativePath);
    if (!mediaFile)
        return {};
    const bool mediaExists = QFileInfo::exists(*mediaFile);
    const bool imported = reference.relativePath.startsWith(QLatin1String("Media/Imported/"))
        || reference.relativePath.startsWith(QLatin1String("Audio/Imported/"));
    const std::optional<QString> proxy
        = resolvePackagePath(packageURL, editProxyRelativePath(reference.relativePath, previewEdge.value_or(720)));
    const bool proxyExists = proxy && QFileInfo::exists(*proxy);
    QStringList candidates;
    const auto add = [&](const std::optional<QString>& file) {
        if (file && isVideoFile(*file) && !candidates.contains(QDir::cleanPath(*file)))
            candidates.append(QDir::cleanPath(*file));
    };
    if (previewEdge) {
        if (!(imported && mediaExists) && proxyExists)
            add(proxy);
        add(mediaFile);
        if (!(imported && mediaExists))
            add(proxy);
        return candidates;
    }
    add(mediaFile);
    if (!(imported && mediaExists) && proxyExists)
        add(proxy);
    return candidates;
}

bool isOverlayCandidate(const TimelineClip& clip)
{
    return !clip.isPrimaryMainPicture() && !clip.isReversed
        && (clip.track == TrackKind::camera || clip.kind == ClipKind::cameraVideo || clip.isPictureOverlayVideo());
}

// Lays one clip from one file; false when the file gives no usable video.
bool layClip(
    Composition& composition, const MediaProbe& probe, const QString& path, const TimelineClip& clip, int& trackId)
{
    MediaAsset asset;
    try {
        asset = probe.probe(path);
    } catch (const std::exception&) {
        return false; // unreadable: the next candidate is tried
    }
    const MediaTrack* source = asset.firstTrack(MediaTrackKind::video);
    if (!source)
        return false;
    // Orientation is not carried by overlay tracks: the track keeps the identity transform.
    CompositionTrack& track = composition.addTrack(CompositionMediaType::video);
    if (source->durationSeconds <= kMinimumLength)
        return false; // the empty track stays, as the next candidate adds its own

    const double start = std::max(clip.start.seconds, 0.0);
    const CompositionTicks at = compositionTicks(start);
    CompositionTimeRange range;
    CompositionTicks end = 0;
    double wantedSource = 0; // a held frame is stretched over the clip, a movie never is
    if (clip.kind == ClipKind::freezeFrame) {
        const double a = source->startSeconds;
        const double b = source->endSeconds();
        const double point = std::min(std::max(a, b - kHoldFrameSeconds), std::max(a, clip.sourceIn.seconds));
        range = clampedSource(point, kHoldFrameSeconds, a, b);
        end = compositionTicks(start + std::max({ clip.duration.seconds, kMinimumLength, kHoldFrameSeconds }));
    } else {
        wantedSource = sourceLength(timingOf(clip));
        range = clampedSource(
            std::max(clip.sourceIn.seconds, 0.0), wantedSource, source->startSeconds, source->endSeconds());
        end = compositionTicks(start + std::max(clip.duration.seconds, kMinimumLength));
    }
    track.insertTimeRange(path, source->streamIndex, range, at);
    // Past the end of its media an overlay shows nothing.
    const CompositionTicks length = ticksAtRunSpeed(range, wantedSource, std::max<CompositionTicks>(1, end - at));
    if (range.duration != length)
        track.scaleTimeRange({ at, range.duration }, length);
    trackId = track.trackId();
    return true;
}

} // namespace

int editProxyHeight(int proxyMaxEdge)
{
    if (proxyMaxEdge <= 600)
        return 540;
    if (proxyMaxEdge <= 900)
        return 720;
    return 1080;
}

QString editProxyRelativePath(const QString& relativePath, int proxyMaxEdge)
{
    QString name = relativePath;
    name.replace(u'/', QLatin1String("__"));
    name.replace(u' ', u'_');
    return QStringLiteral("Proxies/Imported/") + name + u'_' + QString::number(editProxyHeight(proxyMaxEdge))
        + QStringLiteral(".mov");
}

QHash<QUuid, int> insertOverlayVideos(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const QList<TimelineClip>& clips, const QList<MediaReference>& media, std::optional<int> previewProxyMaxEdge)
{
    QHash<QUuid, int> tracks;
    for (const TimelineClip& clip : clips) {
        const MediaReference* reference = isOverlayCandidate(clip) ? findMedia(media, clip.mediaID) : nullptr;
        if (!reference)
            continue;
        for (const QString& candidate : candidateFiles(packageURL, *reference, previewProxyMaxEdge)) {
            int trackId = 0;
            if (layClip(composition, probe, candidate, clip, trackId)) {
                tracks.insert(clip.id, trackId);
                break;
            }
        }
    }
    return tracks;
}

} // namespace velotrine::TimelineCompositionBuilder
