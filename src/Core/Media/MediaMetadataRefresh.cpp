#include "Core/Media/MediaMetadataRefresh.h"
#include "Core/Utilities/ConcurrentRun.h"

#include "Core/Media/MediaProbe.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"

#include <QtConcurrent/QtConcurrentRun>

namespace velotrine::MediaMetadataRefresh {

namespace {
bool lacksSide(const std::optional<std::int64_t>& side) { return !side || *side < 2; }
} // namespace

QList<MediaReference> needingMetadata(const VelotrineProject& project)
{
    QList<MediaReference> entries;
    for (const MediaReference& media : project.media) {
        if (!media.duration || lacksSide(media.width) || lacksSide(media.height))
            entries.append(media);
    }
    return entries;
}

QList<MediaReference> refreshed(
    const QList<MediaReference>& entries, const QString& packageURL, const MediaProbe& probe)
{
    QList<MediaReference> result;
    for (const MediaReference& entry : entries) {
        const std::optional<QString> file = resolvePackagePath(packageURL, entry.relativePath);
        if (!file)
            continue;
        MediaAsset asset;
        try {
            asset = probe.probe(*file);
        } catch (const VelotrineError&) {
            continue;
        }
        MediaReference update = entry;
        if (asset.durationSeconds > 0)
            update.duration = MediaTime(asset.durationSeconds);
        if (const MediaTrack* video = asset.firstTrack(MediaTrackKind::video)) {
            const QSize size = video->displaySize();
            if (size.width() > 1 && size.height() > 1) {
                update.width = size.width();
                update.height = size.height();
            }
        }
        if (update != entry)
            result.append(update);
    }
    return result;
}

QFuture<QList<MediaReference>> refreshAsync(QList<MediaReference> entries, QString packageURL, const MediaProbe& probe)
{
    return runKeepingErrors(nullptr, [entries = std::move(entries), packageURL = std::move(packageURL), &probe] {
        return refreshed(entries, packageURL, probe);
    });
}

} // namespace velotrine::MediaMetadataRefresh
