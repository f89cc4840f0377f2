#include "Features/Timeline/Media/ClipMediaFiles.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Media/ExtractedAudioPaths.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

QString clipMediaFileName(const QString& relativePath)
{
    return relativePath.mid(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString clipMediaStem(const QString& relativePath)
{
    const QString name = clipMediaFileName(relativePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

bool isExtractedAudioExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    static const QStringList kAudio { QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("caf"),
        QStringLiteral("wav"), QStringLiteral("mp3") };
    return kAudio.contains(extension);
}

double clipMediaOverlap(double aStart, double aEnd, double bStart, double bEnd)
{
    return std::min(aEnd, bEnd) - std::max(aStart, bStart);
}

} // namespace

std::optional<MediaImportService::Kind> clipMediaKind(const QString& path)
{
    static QHash<QString, std::optional<MediaImportService::Kind>> kinds;
    auto found = kinds.constFind(path);
    if (found == kinds.cend()) {
        if (kinds.size() > 4096)
            kinds.clear();
        found = kinds.insert(path, MediaImportService::classify(path));
    }
    return *found;
}

void ClipMediaFiles::setProject(
    const VelotrineProject* project, std::optional<QString> packageURL, std::uint64_t revision)
{
    if (project != m_project || revision != m_revision || packageURL != m_packageURL) {
        m_byID = project ? timelineMediaByID(*project) : TimelineMediaByID();
        m_resolved.clear();
        m_screenProxy.reset();
        m_alignedAudio.clear();
        m_libraryAudio.clear();
        m_facts.clear();
        ++m_projectStamp;
    }
    m_project = project;
    m_packageURL = std::move(packageURL);
    m_revision = revision;
}

void ClipMediaFiles::beginPass()
{
    // Every file an earlier pass read is read again, once, so that what was drawn from it can
    // be kept while nothing on disk moved.
    for (auto it = m_facts.begin(); it != m_facts.end(); ++it) {
        QFileInfo fresh(it.key());
        fresh.setCaching(true);
        fresh.exists();
        ++m_attributeReads;
        const QFileInfo& old = it->info;
        if (fresh.exists() != old.exists() || fresh.isFile() != old.isFile() || fresh.isSymLink() != old.isSymLink()
            || fresh.size() != old.size() || fresh.lastModified() != old.lastModified()) {
            ++m_filesEpoch;
            it->modifiedSeconds.reset();
        }
        it->info = fresh;
    }
    m_resolved.clear();
    m_screenProxy.reset();
}

ClipMediaFiles::Facts& ClipMediaFiles::facts(const QString& path)
{
    auto found = m_facts.find(path);
    if (found == m_facts.end()) {
        QFileInfo info(path);
        info.setCaching(true);
        info.exists(); // the one stat; later questions read it
        ++m_attributeReads;
        found = m_facts.insert(path, Facts { info, std::nullopt });
    }
    return *found;
}

const QFileInfo& ClipMediaFiles::info(const QString& path) { return facts(path).info; }

double ClipMediaFiles::modificationSeconds(const QString& path)
{
    Facts& file = facts(path);
    // The local-time conversion costs more than the stat: once per file and pass.
    if (!file.modifiedSeconds) {
        const QDateTime modified = file.info.lastModified();
        file.modifiedSeconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0;
    }
    return *file.modifiedSeconds;
}

std::optional<QString> ClipMediaFiles::resolved(const QString& relativePath)
{
    if (!m_packageURL)
        return std::nullopt;
    auto found = m_resolved.constFind(relativePath);
    if (found == m_resolved.cend())
        found = m_resolved.insert(relativePath, resolvePackagePath(*m_packageURL, relativePath));
    return *found;
}

std::optional<QString> ClipMediaFiles::mediaPath(const TimelineClip& clip)
{
    if (!m_project || !m_packageURL)
        return std::nullopt;
    const MediaReference* media = timelineClipMediaReference(*m_project, clip, &m_byID);
    return media ? resolved(media->relativePath) : std::nullopt;
}

std::optional<QString> ClipMediaFiles::visualPath(const TimelineClip& clip)
{
    const MediaReference* media = clip.mediaID ? this->media(*clip.mediaID) : nullptr;
    if (!m_project || !m_packageURL || !media)
        return mediaPath(clip);
    const std::optional<QString> stored = resolved(media->relativePath);
    if (!stored)
        return std::nullopt;
    if (clipMediaKind(*stored) != MediaImportService::Kind::video)
        return stored;
    if (clip.isPrimaryMainPicture()) {
        if (!m_screenProxy)
            m_screenProxy = EditProxyPaths::resolvedProxyURL(*m_packageURL, kProxyEdge);
        if (!m_screenProxy->isEmpty() && exists(*m_screenProxy))
            return m_screenProxy;
        return stored;
    }
    if ((media->relativePath.startsWith(QLatin1String("Media/Imported/"))
            || media->relativePath.startsWith(QLatin1String("Audio/Imported/")))
        && exists(*stored))
        return stored;
    const std::optional<QString> proxy
        = resolved(EditProxyPaths::importedProxyRelativePath(media->relativePath, kProxyEdge));
    if (proxy && exists(*proxy))
        return proxy;
    return stored;
}

std::optional<QString> ClipMediaFiles::alignedExtractedAudioPath(const TimelineClip& video)
{
    auto found = m_alignedAudio.constFind(video.id);
    if (found == m_alignedAudio.cend())
        found = m_alignedAudio.insert(video.id, findAlignedAudio(video));
    return *found ? resolved(**found) : std::nullopt;
}

std::optional<QString> ClipMediaFiles::libraryExtractedAudioPath(const TimelineClip& video)
{
    auto found = m_libraryAudio.constFind(video.id);
    if (found == m_libraryAudio.cend())
        found = m_libraryAudio.insert(video.id, findLibraryAudio(video));
    return *found ? resolved(**found) : std::nullopt;
}

std::optional<QString> ClipMediaFiles::findAlignedAudio(const TimelineClip& video) const
{
    if (!m_project)
        return std::nullopt;
    const double videoStart = video.start.seconds;
    const double videoEnd = videoStart + video.duration.seconds;
    const double required = 0.7 * std::max(video.duration.seconds, 0.001);
    const TimelineClip* best = nullptr;
    double bestOverlap = 0;
    for (const TimelineClip& clip : m_project->timeline.clips) {
        if (!isAudioTrack(clip.track) || !clip.mediaID || clip.mediaID == video.mediaID)
            continue;
        const double overlap
            = clipMediaOverlap(clip.start.seconds, clip.start.seconds + clip.duration.seconds, videoStart, videoEnd);
        if (!(overlap > required))
            continue;
        const bool aligned = (std::abs(clip.sourceIn.seconds - video.sourceIn.seconds) < 0.08
                                 && std::abs(clip.duration.seconds - video.duration.seconds) < 0.12)
            || std::abs(clip.start.seconds - videoStart) < 0.08;
        // A stable sort by overlap keeps the first of equals.
        if (aligned && (!best || overlap > bestOverlap)) {
            best = &clip;
            bestOverlap = overlap;
        }
    }
    if (!best || !m_packageURL)
        return std::nullopt;
    const MediaReference* media = timelineClipMediaReference(*m_project, *best, &m_byID);
    return media ? std::optional<QString>(media->relativePath) : std::nullopt;
}

std::optional<QString> ClipMediaFiles::findLibraryAudio(const TimelineClip& video) const
{
    const MediaReference* media = video.mediaID ? this->media(*video.mediaID) : nullptr;
    if (!m_project || !m_packageURL || !media)
        return std::nullopt;
    const QString stem = clipMediaStem(media->relativePath);
    const QString fileName = ExtractedAudioPaths::extractedAudioFileName(stem);
    const qsizetype slash = media->relativePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : media->relativePath.left(slash);
    const QString expected
        = folder.isEmpty() || folder == QLatin1String(".") ? fileName : folder + QLatin1Char('/') + fileName;
    for (const MediaReference& item : m_project->media)
        if (item.relativePath == expected)
            return item.relativePath;
    const QString numbered = stem + QLatin1String("_audio_");
    for (const MediaReference& item : m_project->media) {
        const QString name = clipMediaFileName(item.relativePath);
        if (isExtractedAudioExtension(name) && (name == fileName || name.startsWith(numbered)))
            return item.relativePath;
    }
    return std::nullopt;
}

} // namespace velotrine
