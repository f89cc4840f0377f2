#include "Core/Persistence/LegacyProjectImporter.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Scanned in this order, each directly inside the package.
constexpr const char* kMediaFolders[] = { "media", "Media", "Audio", "Assets" };

bool isAcceptedMediaName(const QString& name)
{
    static const QSet<QString> extensions { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("aac"),
        QStringLiteral("caf") };
    if (name.startsWith(QLatin1String("._")))
        return false;
    return extensions.contains(QFileInfo(name).suffix().toLower());
}

QString lastComponent(const QString& relativePath) { return relativePath.sliced(relativePath.lastIndexOf(u'/') + 1); }

struct OrphanFile {
    QString path;
    QString relativePath;
};

QList<OrphanFile> listMediaFiles(const QString& packageURL)
{
    QList<OrphanFile> files;
    const QString canonicalPackage = QFileInfo(packageURL).canonicalFilePath();
    if (canonicalPackage.isEmpty())
        return files;
    for (const char* folderName : kMediaFolders) {
        const QString folder = QLatin1String(folderName);
        const QFileInfoList entries
            = QDir(QDir(packageURL).filePath(folder)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (!isAcceptedMediaName(entry.fileName()) || entry.size() < 1)
                continue;
            // A link out of the package would register (and probe) a file the project does not own.
            if (!isInsideFolder(canonicalPackage, entry.absoluteFilePath()))
                continue;
            files.append({ entry.absoluteFilePath(), folder + u'/' + entry.fileName() });
        }
    }
    return files;
}

qint64 packageFileSize(const QString& packageURL, const QString& relativePath)
{
    const auto resolved = resolvePackagePath(packageURL, relativePath);
    if (!resolved)
        return 0;
    const QFileInfo info(*resolved);
    return info.isFile() ? info.size() : 0;
}

const MediaReference* chooseScreenRecording(const VelotrineProject& project, const QString& packageURL)
{
    struct Candidate {
        const MediaReference* media;
        qint64 size;
    };
    QList<Candidate> candidates;
    for (const MediaReference& media : project.media) {
        if (media.isVideoFile())
            candidates.append({ &media, packageFileSize(packageURL, media.relativePath) });
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (a.size != b.size)
            return a.size > b.size;
        return collator.compare(a.media->relativePath, b.media->relativePath) < 0;
    });
    for (const Candidate& candidate : candidates) {
        if (candidate.media->relativePath.contains(u"screen", Qt::CaseInsensitive))
            return candidate.media;
    }
    return candidates.isEmpty() ? nullptr : candidates.first().media;
}

} // namespace

std::optional<LegacyProjectImporter::ProbedMedia> LegacyProjectImporter::probeMedia(
    const QString& path, const MediaProbe* probe)
{
    if (!probe)
        return std::nullopt;
    MediaAsset asset;
    try {
        asset = probe->probe(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!std::isfinite(asset.durationSeconds) || !(asset.durationSeconds > 0))
        return std::nullopt;
    ProbedMedia result { MediaTime(asset.durationSeconds), std::nullopt, std::nullopt, std::nullopt };
    if (const MediaTrack* video = asset.firstTrack(MediaTrackKind::video)) {
        const QSize upright = video->displaySize();
        result.width = std::abs(upright.width());
        result.height = std::abs(upright.height());
        if (std::isfinite(video->endSeconds()) && video->durationSeconds > 0)
            result.pictureEnd = MediaTime(video->endSeconds());
    }
    return result;
}

void LegacyProjectImporter::recoverOrphanMedia(
    VelotrineProject& project, const QString& packageURL, const MediaProbe* probe)
{
    QSet<QString> knownNames;
    for (const MediaReference& media : project.media)
        knownNames.insert(lastComponent(media.relativePath).toLower());

    for (const OrphanFile& file : listMediaFiles(packageURL)) {
        const QString name = lastComponent(file.relativePath).toLower();
        if (knownNames.contains(name))
            continue;
        MediaReference media;
        media.id = makeUuid();
        media.relativePath = file.relativePath;
        media.isExternal = false;
        if (const auto probed = probeMedia(file.path, probe)) {
            media.duration = probed->duration;
            media.width = probed->width;
            media.height = probed->height;
        }
        project.media.append(media);
        knownNames.insert(name);
    }

    if (!project.timeline.clips.isEmpty())
        return;
    const MediaReference* chosen = chooseScreenRecording(project, packageURL);
    if (!chosen)
        return;
    const MediaTime duration = chosen->duration.value_or(MediaTime(1));
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.layerIndex = 0;
    clip.mediaID = chosen->id;
    clip.start = MediaTime(0);
    clip.duration = duration;
    clip.sourceIn = MediaTime(0);
    clip.sourceOut = duration;
    const std::optional<std::int64_t> width = chosen->width;
    const std::optional<std::int64_t> height = chosen->height;
    project.timeline.clips = { clip };
    if (width && height && *width >= 1 && *height >= 1) {
        project.metadata.captureWidth = *width;
        project.metadata.captureHeight = *height;
        project.canvas.width = evenCanvasDimension(*width);
        project.canvas.height = evenCanvasDimension(*height);
    }
}

} // namespace velotrine
