#include "Core/Media/ProjectMediaRecovery.h"

#include "Core/Persistence/LegacyProjectImporter.h"
#include "Core/Timeline/ClickClipSpan.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace velotrine::ProjectMediaRecovery {

namespace {

constexpr const char16_t* kMediaFolders[] = { u"Media", u"media", u"Audio", u"Assets" };

QString fileNameInPath(const QString& relativePath) { return relativePath.sliced(relativePath.lastIndexOf(u'/') + 1); }

bool hasPayloadAt(const QString& packageURL, const QString& relativePath)
{
    const std::optional<QString> path = resolvePackagePath(packageURL, relativePath);
    return path && fileHasPayload(*path);
}

qint64 sizeAt(const QString& packageURL, const QString& relativePath)
{
    const std::optional<QString> path = resolvePackagePath(packageURL, relativePath);
    if (!path)
        return 0;
    const QFileInfo info(*path);
    return info.isFile() ? info.size() : 0;
}

// The payload test of many package files at once: each folder is resolved inside the package
// and listed once, so a healthy catalogue costs a listing per folder instead of a resolved
// path per entry. Links, and names the listing cannot judge, take the full test.
class PayloadIndex {
public:
    explicit PayloadIndex(QString packageURL)
        : m_package(std::move(packageURL))
    {
    }

    bool hasPayload(const QString& relativePath)
    {
        const qsizetype slash = relativePath.lastIndexOf(u'/');
        const QString folder = relativePath.left(std::max<qsizetype>(slash, 0));
        const QString name = relativePath.sliced(slash + 1);
        // Anything but plain components is left to the resolver's own rules.
        const bool plain = !folder.isEmpty() && !name.isEmpty() && name != u"." && name != u".."
            && !folder.contains(u"//") && !folder.startsWith(u"./") && !folder.contains(u"/./") && folder != u"."
            && !folder.endsWith(u"/.");
        if (!plain)
            return hasPayloadAt(m_package, relativePath);
        auto listed = m_folders.find(folder);
        if (listed == m_folders.end())
            listed = m_folders.insert(folder, list(folder));
        switch (listed->value(name, Entry::absent)) {
        case Entry::absent:
        case Entry::empty:
            return false;
        case Entry::payload:
            return true;
        case Entry::link:
            return hasPayloadAt(m_package, relativePath);
        }
        return false;
    }

private:
    enum class Entry { absent, empty, payload, link };

    QHash<QString, Entry> list(const QString& folder) const
    {
        QHash<QString, Entry> entries;
        const std::optional<QString> path = resolvePackagePath(m_package, folder);
        if (!path)
            return entries;
        const QFileInfoList files
            = QDir(*path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& file : files) {
            if (file.isSymLink())
                entries.insert(file.fileName(), Entry::link);
            else
                entries.insert(
                    file.fileName(), fileHasPayload(file.absoluteFilePath()) ? Entry::payload : Entry::empty);
        }
        return entries;
    }

    QString m_package;
    QHash<QString, QHash<QString, Entry>> m_folders; // by package-relative folder
};

// The first of the path and the same name in the main folders that has payload.
template <typename HasPayload> std::optional<QString> resolvedWith(const QString& relativePath, HasPayload&& hasPayload)
{
    if (hasPayload(relativePath))
        return relativePath;
    const QString name = fileNameInPath(relativePath);
    if (name.isEmpty())
        return std::nullopt;
    for (const char16_t* folder : kMediaFolders) {
        const QString candidate = QString::fromUtf16(folder) + u'/' + name;
        if (hasPayload(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool isRegisteredExtension(const QString& name)
{
    static const QSet<QString> extensions { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("aac"),
        QStringLiteral("caf") };
    return extensions.contains(QFileInfo(name).suffix().toLower());
}

bool isScreenCandidate(const QString& relativePath)
{
    const QString suffix = QFileInfo(relativePath).suffix().toLower();
    return suffix == u"mov" || suffix == u"mp4" || suffix == u"m4v" || suffix == u"webm";
}

// The sound files of a screen recording, in the order a finished take lays their clips.
struct RecordedSound {
    const char* relativePath;
    ClipKind kind;
    TrackKind track;
    const char* label;
};
constexpr RecordedSound kRecordedSounds[] = {
    { "Audio/microphone.m4a", ClipKind::microphoneAudio, TrackKind::microphone, "Microphone" },
    { "Audio/system.m4a", ClipKind::systemAudio, TrackKind::systemAudio, "System Audio" },
};

TimelineClip recoveredClip(ClipKind kind, TrackKind track, const QUuid& mediaID, MediaTime duration)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = 0;
    clip.mediaID = mediaID;
    clip.start = MediaTime(0);
    clip.duration = duration;
    clip.sourceIn = MediaTime(0);
    clip.speed = 1;
    clip.changesPitch = true;
    clip.isReversed = false;
    clip.volume = 1;
    clip.isMuted = false;
    clip.label.reset();
    clip.transform = LayerTransform::identity;
    clip.autoAnimate = true;
    clip.clipsToBounds = true;
    clip.isMaskGroup = false;
    return clip;
}

} // namespace

bool fileHasPayload(const QString& path)
{
    const QFileInfo info(path);
    return !info.fileName().startsWith(QStringLiteral("._")) && info.isFile() && info.size() > 0;
}

std::optional<QString> resolvedOnDiskPath(const QString& relativePath, const QString& packageURL)
{
    return resolvedWith(relativePath, [&](const QString& path) { return hasPayloadAt(packageURL, path); });
}

bool fixCatalogPaths(VelotrineProject& project, const QString& packageURL)
{
    bool changed = false;
    PayloadIndex index(packageURL);
    for (MediaReference& media : project.media) {
        const std::optional<QString> found
            = resolvedWith(media.relativePath, [&](const QString& path) { return index.hasPayload(path); });
        if (found && *found != media.relativePath) {
            media.relativePath = *found;
            changed = true;
        }
    }
    return changed;
}

bool registerDiscoveredMedia(VelotrineProject& project, const QString& packageURL, const MediaProbe* probe)
{
    QSet<QString> known;
    for (const MediaReference& media : std::as_const(project.media))
        known.insert(fileNameInPath(media.relativePath).toLower());
    bool changed = false;
    for (const char16_t* folderName : kMediaFolders) {
        const QString folder = QString::fromUtf16(folderName);
        const std::optional<QString> directory = resolvePackagePath(packageURL, folder);
        if (!directory)
            continue;
        const QFileInfoList entries = QDir(*directory).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            if (!isRegisteredExtension(name) || known.contains(name.toLower()))
                continue;
            const QString relative = folder + u'/' + name;
            if (!hasPayloadAt(packageURL, relative))
                continue;
            MediaReference media;
            media.id = makeUuid();
            media.relativePath = relative;
            media.isExternal = false;
            if (const auto probed
                = LegacyProjectImporter::probeMedia(*resolvePackagePath(packageURL, relative), probe)) {
                // A screen recording lasts as long as its picture: a killed take's muxed sound
                // runs past its last frame, and a clip that long would stretch the picture.
                media.duration
                    = isScreenCandidate(relative) && probed->pictureEnd ? *probed->pictureEnd : probed->duration;
                media.width = probed->width;
                media.height = probed->height;
            }
            project.media.append(media);
            known.insert(name.toLower());
            changed = true;
        }
    }
    return changed;
}

std::optional<MediaReference> preferredScreenVideo(const VelotrineProject& project, const QString& packageURL)
{
    struct Candidate {
        const MediaReference* media;
        qint64 size;
    };
    QList<Candidate> candidates;
    for (const MediaReference& media : project.media) {
        if (isScreenCandidate(media.relativePath))
            candidates.append({ &media, sizeAt(packageURL, media.relativePath) });
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.size != b.size)
            return a.size > b.size;
        return a.media->relativePath.compare(b.media->relativePath, Qt::CaseInsensitive) < 0;
    });
    for (const Candidate& candidate : std::as_const(candidates)) {
        if (candidate.media->relativePath.contains(u"screen", Qt::CaseInsensitive)
            && hasPayloadAt(packageURL, candidate.media->relativePath))
            return *candidate.media;
    }
    for (const Candidate& candidate : std::as_const(candidates)) {
        if (hasPayloadAt(packageURL, candidate.media->relativePath))
            return *candidate.media;
    }
    return std::nullopt;
}

bool relinkTimelineMedia(VelotrineProject& project, const QString& packageURL)
{
    bool changed = false;
    std::optional<std::optional<MediaReference>> screen; // looked up once, when needed
    for (TimelineClip& clip : project.timeline.clips) {
        const MediaReference* failing = findMedia(project.media, clip.mediaID);
        if (!failing || hasPayloadAt(packageURL, failing->relativePath))
            continue;
        const QString name = fileNameInPath(failing->relativePath).toLower();
        const auto replacement
            = std::find_if(project.media.cbegin(), project.media.cend(), [&](const MediaReference& media) {
                  return fileNameInPath(media.relativePath).toLower() == name
                      && hasPayloadAt(packageURL, media.relativePath);
              });
        if (replacement != project.media.cend()) {
            clip.mediaID = replacement->id;
            changed = true;
            continue;
        }
        if (clip.track != TrackKind::screen)
            continue;
        if (!screen)
            screen = preferredScreenVideo(project, packageURL);
        if (*screen && clip.mediaID != (*screen)->id) {
            clip.mediaID = (*screen)->id;
            changed = true;
        }
    }
    return changed;
}

bool rebuildEmptyTimelineIfNeeded(VelotrineProject& project, const QString& packageURL)
{
    if (!project.timeline.clips.isEmpty())
        return false;
    const std::optional<MediaReference> recording = preferredScreenVideo(project, packageURL);
    if (!recording)
        return false;
    const MediaTime duration = recording->duration.value_or(MediaTime(1));
    TimelineClip clip = recoveredClip(ClipKind::screenVideo, TrackKind::screen, recording->id, duration);
    clip.sourceOut = duration;
    project.timeline.clips = { clip };
    // A take that never finished (the program was killed) kept its sound files beside the
    // movie: they go on their tracks as the finish would have laid them.
    for (const RecordedSound& sound : kRecordedSounds) {
        const auto entry = std::find_if(project.media.cbegin(), project.media.cend(),
            [&](const MediaReference& media) { return media.relativePath == QLatin1String(sound.relativePath); });
        if (entry == project.media.cend() || !hasPayloadAt(packageURL, entry->relativePath))
            continue;
        TimelineClip companion = recoveredClip(sound.kind, sound.track, entry->id, duration);
        companion.label = QString::fromUtf8(sound.label);
        project.timeline.clips.append(companion);
    }
    if (recording->width && recording->height && *recording->width > 0 && *recording->height > 0) {
        project.metadata.captureWidth = *recording->width;
        project.metadata.captureHeight = *recording->height;
        project.canvas.width = evenCanvasDimension(*recording->width);
        project.canvas.height = evenCanvasDimension(*recording->height);
    }
    return true;
}

Result recover(VelotrineProject& project, const QString& packageURL, const MediaProbe* probe)
{
    Result result;
    result.fixedCatalogPaths = fixCatalogPaths(project, packageURL);
    result.registeredMedia = registerDiscoveredMedia(project, packageURL, probe);
    result.relinkedClips = relinkTimelineMedia(project, packageURL);
    result.rebuiltTimeline = rebuildEmptyTimelineIfNeeded(project, packageURL);
    // A project saved before edits kept the click lane with the picture.
    result.fittedClickClips = ClickClipSpan::fitToMainPicture(project.timeline);
    return result;
}

} // namespace velotrine::ProjectMediaRecovery
