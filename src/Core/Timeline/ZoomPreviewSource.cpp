#include "Core/Timeline/ZoomPreviewSource.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"
#include "Core/Utilities/PackagePath.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

bool isImportedMediaPath(const QString& relativePath)
{
    return relativePath.startsWith(QLatin1String("Media/Imported/"))
        || relativePath.startsWith(QLatin1String("Audio/Imported/"));
}

std::optional<QString> existingPackageFile(const QString& packageURL, const QString& relativePath)
{
    std::optional<QString> path = resolvePackagePath(packageURL, relativePath);
    if (path && QFileInfo(*path).isFile())
        return path;
    return std::nullopt;
}

} // namespace

QList<TimelineClip> ZoomPreviewSource::screenClipCandidates(const VelotrineProject& project)
{
    QList<TimelineClip> candidates;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group && !clip.parentID)
            candidates.append(clip);
    }
    return candidates;
}

std::optional<TimelineClip> ZoomPreviewSource::activeScreenClip(const VelotrineProject& project, double seconds)
{
    const QList<TimelineClip> candidates = screenClipCandidates(project);
    if (candidates.isEmpty())
        return std::nullopt;
    const QList<TimelineClip> playing = OverlayPlaybackSlot::preferredActiveClips(seconds, candidates);
    if (!playing.isEmpty())
        return playing.constFirst();
    // Nearest start, not nearest range: a playhead far past a clip still picks the clip
    // that begins closest to it.
    const auto nearest = std::min_element(
        candidates.cbegin(), candidates.cend(), [seconds](const TimelineClip& a, const TimelineClip& b) {
            return std::abs(a.start.seconds - seconds) < std::abs(b.start.seconds - seconds);
        });
    return *nearest;
}

std::optional<MediaReference> ZoomPreviewSource::mediaReference(
    const TimelineClip* clip, const VelotrineProject& project)
{
    if (clip && clip->mediaID) {
        for (const MediaReference& media : project.media) {
            if (media.id == *clip->mediaID)
                return media;
        }
    }
    if (std::optional<MediaReference> recording = project.screenCaptureMedia())
        return recording;
    for (const MediaReference& media : project.media) {
        if (media.relativePath.endsWith(QLatin1String("screen.mov")))
            return media;
    }
    if (!project.media.isEmpty())
        return project.media.constFirst();
    return std::nullopt;
}

QSizeF ZoomPreviewSource::captureAspect(const QSize& still, const VelotrineProject* project, double seconds)
{
    if (still.width() > 1 && still.height() > 1)
        return QSizeF(still);
    if (!project)
        return QSizeF(16, 9);
    if (const std::optional<TimelineClip> clip = activeScreenClip(*project, seconds)) {
        const std::optional<MediaReference> media = mediaReference(&*clip, *project);
        if (media && media->width.value_or(0) > 1 && media->height.value_or(0) > 1)
            return QSizeF(double(*media->width), double(*media->height));
    }
    return QSizeF(double(std::max<std::int64_t>(project->metadata.captureWidth, 2)),
        double(std::max<std::int64_t>(project->metadata.captureHeight, 2)));
}

std::optional<QString> ZoomPreviewSource::fileToRead(const QString& packageURL, const VelotrineProject& project,
    const std::optional<TimelineClip>& clip, bool useOriginal, int proxyMaxEdge)
{
    QString relativePath = QStringLiteral("Media/screen.mov");
    if (const std::optional<MediaReference> media = clip ? mediaReference(&*clip, project) : std::nullopt)
        relativePath = media->relativePath;
    else if (const std::optional<MediaReference> recording = project.screenCaptureMedia())
        relativePath = recording->relativePath;

    // The path comes from project.json: one that leaves the package reads as missing.
    const std::optional<QString> original = existingPackageFile(packageURL, relativePath);
    if (isImportedMediaPath(relativePath)) {
        if (original)
            return original;
        return existingPackageFile(packageURL, EditProxyPaths::importedProxyRelativePath(relativePath, proxyMaxEdge));
    }
    const QString proxyPath = EditProxyPaths::resolvedProxyURL(packageURL, proxyMaxEdge);
    const std::optional<QString> proxy
        = !proxyPath.isEmpty() && QFileInfo(proxyPath).isFile() ? std::optional<QString>(proxyPath) : std::nullopt;
    return useOriginal ? (original ? original : proxy) : (proxy ? proxy : original);
}

double ZoomPreviewSource::frameTime(double seconds) { return std::round(seconds * 8) / 8; }

double ZoomPreviewSource::sourceTime(const std::optional<TimelineClip>& clip, double seconds)
{
    const double frame = frameTime(seconds);
    return clip ? clip->sourceSeconds(frame) : std::max(frame, 0.0);
}

} // namespace velotrine
