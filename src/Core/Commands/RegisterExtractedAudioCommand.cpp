#include "Core/Commands/RegisterExtractedAudioCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/PackageFileMoves.h"
#include "Core/Commands/PackageMediaReturn.h"
#include "Core/Media/MediaOrder.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"

#include <algorithm>

namespace velotrine {

RegisterExtractedAudioCommand::RegisterExtractedAudioCommand(
    QString packageURL, MediaReference audio, QList<QUuid> legacyMediaIDs, QList<TimelineClip> clips)
    : RegisterExtractedAudioCommand(std::move(packageURL), std::move(audio), std::move(legacyMediaIDs),
        std::move(clips), PackageFileOperations::system())
{
}

RegisterExtractedAudioCommand::RegisterExtractedAudioCommand(QString packageURL, MediaReference audio,
    QList<QUuid> legacyMediaIDs, QList<TimelineClip> clips, PackageFileOperations& files)
    : m_packageURL(std::move(packageURL))
    , m_audio(std::move(audio))
    , m_legacyMediaIDs(std::move(legacyMediaIDs))
    , m_clips(std::move(clips))
    , m_files(files)
{
}

void RegisterExtractedAudioCommand::validate(const VelotrineProject&) const
{
    if (m_audio.relativePath.isEmpty())
        CommandSupport::fail(QStringLiteral("Missing audio path"));
}

void RegisterExtractedAudioCommand::execute(VelotrineProject& project)
{
    m_didInsertAudio = false;
    m_previousAudio.reset();
    m_remappedClipIDs.clear();
    m_removedLegacy.clear();
    m_trashedLegacy.clear();
    m_addedClipIDs.clear();
    m_previousMediaOrder.clear();
    for (const MediaReference& entry : std::as_const(project.media))
        m_previousMediaOrder.append(entry.id);

    QList<MediaReference>& media = project.media;
    const auto samePath = [&](const MediaReference& e) { return e.relativePath == m_audio.relativePath; };
    if (const auto byPath = std::find_if(media.begin(), media.end(), samePath); byPath != media.end()) {
        m_previousAudio = *byPath;
        if (m_audio.duration)
            byPath->duration = m_audio.duration;
        if (m_audio.width)
            byPath->width = m_audio.width;
        if (m_audio.height)
            byPath->height = m_audio.height;
    } else if (const auto byID
               = std::find_if(media.begin(), media.end(), [&](const MediaReference& e) { return e.id == m_audio.id; });
               byID != media.end()) {
        m_previousAudio = *byID;
        *byID = m_audio;
    } else {
        media.append(m_audio);
        m_didInsertAudio = true;
    }
    const QUuid audioID = std::find_if(media.cbegin(), media.cend(), samePath)->id;

    QSet<QUuid> legacy(m_legacyMediaIDs.cbegin(), m_legacyMediaIDs.cend());
    legacy.remove(audioID);
    if (!legacy.isEmpty()) {
        for (TimelineClip& clip : project.timeline.clips) {
            if (clip.mediaID && legacy.contains(*clip.mediaID)) {
                m_remappedClipIDs.insert(clip.id, *clip.mediaID);
                clip.mediaID = audioID;
            }
        }
        for (const MediaReference& entry : std::as_const(media)) {
            if (legacy.contains(entry.id))
                m_removedLegacy.append(entry);
        }
        media.removeIf([&](const MediaReference& e) { return legacy.contains(e.id); });

        const std::optional<QString> trash = resolvePackagePath(m_packageURL, QString(PackageTrash::kFolder));
        if (trash)
            m_files.makeFolder(*trash);
        PackageFileMoves moves(m_files);
        for (const MediaReference& entry : std::as_const(m_removedLegacy)) {
            if (entry.relativePath == m_audio.relativePath)
                continue; // the extracted file itself
            const std::optional<QString> place = resolvePackageEntryPath(m_packageURL, entry.relativePath);
            const std::optional<QString> target
                = resolvePackageEntryPath(m_packageURL, PackageTrash::relativePath(entry.id, entry.relativePath));
            if (!trash || !place || !target || !m_files.isRegularFile(*place))
                continue;
            try {
                moves.moveIntoTrash(*place, *target);
                m_trashedLegacy.insert(entry.id, *target);
            } catch (const SystemError&) {
                // The old extraction stays where it is; its entry leaves all the same.
            }
        }
        moves.commit();
    }

    for (TimelineClip clip : m_clips) {
        clip.mediaID = audioID;
        project.timeline.clips.append(clip);
        m_addedClipIDs.append(clip.id);
    }
    MediaOrder::sort(media);
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void RegisterExtractedAudioCommand::undo(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    if (!m_addedClipIDs.isEmpty()) {
        const QSet<QUuid> added(m_addedClipIDs.cbegin(), m_addedClipIDs.cend());
        clips.removeIf([&](const TimelineClip& clip) { return added.contains(clip.id); });
    }
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    for (auto it = m_remappedClipIDs.cbegin(); it != m_remappedClipIDs.cend(); ++it) {
        const qsizetype i = CommandSupport::indexOf(index, it.key());
        if (i >= 0)
            clips[i].mediaID = it.value();
    }

    QList<MediaReference>& media = project.media;
    PackageFileMoves moves(m_files);
    for (MediaReference entry : m_removedLegacy) {
        const auto trashed = m_trashedLegacy.constFind(entry.id);
        if (trashed != m_trashedLegacy.cend()) {
            try {
                PackageMediaReturn::moveBack(moves, m_packageURL, *trashed, entry, media);
            } catch (const SystemError&) {
                // Left in the trash: the entry comes back and shows its file as missing.
            }
        }
        if (std::none_of(media.cbegin(), media.cend(), [&](const MediaReference& e) { return e.id == entry.id; }))
            media.append(entry);
    }
    moves.commit();

    if (m_didInsertAudio) {
        media.removeIf(
            [&](const MediaReference& e) { return e.id == m_audio.id || e.relativePath == m_audio.relativePath; });
    } else if (m_previousAudio) {
        const auto byPath = std::find_if(media.begin(), media.end(),
            [&](const MediaReference& e) { return e.relativePath == m_audio.relativePath; });
        if (byPath != media.end())
            *byPath = *m_previousAudio;
    }
    // Back in the order the list had, not re-sorted: an older list kept its own order.
    QHash<QUuid, qsizetype> rank;
    for (qsizetype i = 0; i < m_previousMediaOrder.size(); ++i)
        rank.insert(m_previousMediaOrder[i], i);
    std::stable_sort(media.begin(), media.end(), [&rank](const MediaReference& a, const MediaReference& b) {
        return rank.value(a.id, rank.size()) < rank.value(b.id, rank.size());
    });
}

} // namespace velotrine
