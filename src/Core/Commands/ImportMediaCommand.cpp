#include "Core/Commands/ImportMediaCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/PackageFileMoves.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"

#include <QSet>

#include <algorithm>

namespace velotrine {

namespace {

bool lacksSide(const std::optional<std::int64_t>& side) { return !side || *side < 2; }

bool needsMetadata(const MediaReference& entry)
{
    return !entry.duration || lacksSide(entry.width) || lacksSide(entry.height);
}

void fillIn(MediaReference& entry, const MediaReference& item)
{
    if (lacksSide(entry.width) && item.width && *item.width > 1)
        entry.width = item.width;
    if (lacksSide(entry.height) && item.height && *item.height > 1)
        entry.height = item.height;
    if (!entry.duration && item.duration)
        entry.duration = item.duration;
}

} // namespace

ImportMediaCommand::ImportMediaCommand(QString packageURL, QList<MediaReference> media, QList<TimelineClip> clips)
    : ImportMediaCommand(std::move(packageURL), std::move(media), std::move(clips), PackageFileOperations::system())
{
}

ImportMediaCommand::ImportMediaCommand(
    QString packageURL, QList<MediaReference> media, QList<TimelineClip> clips, PackageFileOperations& files)
    : m_packageURL(std::move(packageURL))
    , m_media(std::move(media))
    , m_clips(std::move(clips))
    , m_files(files)
{
}

void ImportMediaCommand::validate(const VelotrineProject&) const
{
    if (m_media.isEmpty())
        CommandSupport::fail(QStringLiteral("Nothing to import"));
}

void ImportMediaCommand::execute(VelotrineProject& project)
{
    m_addedMediaIDs.clear();
    m_previousMediaByID.clear();
    QHash<QUuid, QUuid> entryFor; // item id -> registered id
    QList<MediaReference>& media = project.media;
    QList<MediaReference> appended;
    CreatedIds::Run ids = m_ids.run();
    for (const MediaReference& item : m_media) {
        const auto registered = std::find_if(
            media.begin(), media.end(), [&](const MediaReference& e) { return e.relativePath == item.relativePath; });
        if (registered != media.end()) {
            entryFor.insert(item.id, registered->id);
            if (needsMetadata(*registered)) {
                if (!m_previousMediaByID.contains(registered->id))
                    m_previousMediaByID.insert(registered->id, *registered);
                fillIn(*registered, item);
            }
            continue;
        }
        MediaReference added = item;
        const bool idTaken
            = std::any_of(media.cbegin(), media.cend(), [&](const MediaReference& e) { return e.id == item.id; });
        if (idTaken) {
            added.id = ids.next();
            entryFor.insert(item.id, added.id);
        }
        media.append(added);
        appended.append(added);
        m_addedMediaIDs.append(added.id);
    }

    // Files the last undo trashed come back before they are registered again.
    PackageFileMoves moves(m_files);
    for (const MediaReference& item : std::as_const(m_media)) {
        const auto trashed = m_trashed.constFind(item.id);
        if (trashed == m_trashed.cend())
            continue;
        const std::optional<QString> place = resolvePackageEntryPath(m_packageURL, item.relativePath);
        if (!place || place != trashed->second || !m_files.exists(trashed->first))
            continue;
        moves.makeParentFolder(*place);
        moves.move(trashed->first, *place);
    }
    moves.commit();
    m_trashed.clear();

    m_addedClipIDs.clear();
    for (TimelineClip clip : m_clips) {
        if (clip.mediaID && entryFor.contains(*clip.mediaID))
            clip.mediaID = entryFor.value(*clip.mediaID);
        project.timeline.clips.append(clip);
        m_addedClipIDs.append(clip.id);
    }
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void ImportMediaCommand::undo(VelotrineProject& project)
{
    if (!m_addedClipIDs.isEmpty()) {
        const QSet<QUuid> added(m_addedClipIDs.cbegin(), m_addedClipIDs.cend());
        project.timeline.clips.removeIf([&](const TimelineClip& clip) { return added.contains(clip.id); });
    }
    QList<MediaReference>& media = project.media;
    for (auto it = m_previousMediaByID.cbegin(); it != m_previousMediaByID.cend(); ++it) {
        const auto found
            = std::find_if(media.begin(), media.end(), [&](const MediaReference& e) { return e.id == it.key(); });
        if (found != media.end())
            *found = it.value();
    }
    const QSet<QUuid> addedMedia(m_addedMediaIDs.cbegin(), m_addedMediaIDs.cend());
    QList<MediaReference> removed;
    for (const MediaReference& entry : std::as_const(media)) {
        if (addedMedia.contains(entry.id))
            removed.append(entry);
    }
    media.removeIf([&](const MediaReference& e) { return addedMedia.contains(e.id); });

    // The files go to the trash rather than away, so that a redo finds them.
    QHash<QUuid, std::pair<QString, QString>> trashed;
    PackageFileMoves moves(m_files);
    for (const MediaReference& entry : std::as_const(removed)) {
        const std::optional<QString> place = resolvePackageEntryPath(m_packageURL, entry.relativePath);
        if (!place || !m_files.isRegularFile(*place))
            continue;
        const std::optional<QString> target
            = resolvePackageEntryPath(m_packageURL, PackageTrash::relativePath(entry.id, entry.relativePath));
        if (!target)
            continue;
        moves.makeParentFolder(*target);
        moves.moveIntoTrash(*place, *target);
        // Keyed by the item id the next execute looks for.
        const auto item = std::find_if(m_media.cbegin(), m_media.cend(),
            [&](const MediaReference& m) { return m.relativePath == entry.relativePath; });
        trashed.insert(item != m_media.cend() ? item->id : entry.id, { *target, *place });
    }
    moves.commit();
    m_trashed = std::move(trashed);
}

} // namespace velotrine
