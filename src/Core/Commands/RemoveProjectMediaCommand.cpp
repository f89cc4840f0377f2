#include "Core/Commands/RemoveProjectMediaCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/PackageFileMoves.h"
#include "Core/Commands/PackageMediaReturn.h"
#include "Core/Media/MediaOrder.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"

#include <QSet>

#include <algorithm>

namespace velotrine {

RemoveProjectMediaCommand::RemoveProjectMediaCommand(QString packageURL, QList<QUuid> mediaIDs)
    : RemoveProjectMediaCommand(std::move(packageURL), std::move(mediaIDs), PackageFileOperations::system())
{
}

RemoveProjectMediaCommand::RemoveProjectMediaCommand(
    QString packageURL, QList<QUuid> mediaIDs, PackageFileOperations& files)
    : m_packageURL(std::move(packageURL))
    , m_mediaIDs(std::move(mediaIDs))
    , m_files(files)
{
}

void RemoveProjectMediaCommand::validate(const VelotrineProject&) const
{
    if (m_mediaIDs.isEmpty())
        CommandSupport::fail(QStringLiteral("Nothing to remove"));
}

void RemoveProjectMediaCommand::execute(VelotrineProject& project)
{
    const QSet<QUuid> ids(m_mediaIDs.cbegin(), m_mediaIDs.cend());
    m_savedMedia.clear();
    m_savedClips.clear();
    for (const MediaReference& entry : std::as_const(project.media)) {
        if (ids.contains(entry.id))
            m_savedMedia.append(entry);
    }
    for (const TimelineClip& clip : std::as_const(project.timeline.clips)) {
        if (clip.mediaID && ids.contains(*clip.mediaID))
            m_savedClips.append(clip);
    }
    project.media.removeIf([&](const MediaReference& e) { return ids.contains(e.id); });
    project.timeline.clips.removeIf([&](const TimelineClip& c) { return c.mediaID && ids.contains(*c.mediaID); });
    CommandSupport::sortClipsByStart(project.timeline.clips);

    // Every destination first, then the moves.
    QList<std::tuple<QUuid, QString, QString>> planned;
    for (const MediaReference& entry : std::as_const(m_savedMedia)) {
        const std::optional<QString> place = resolvePackageEntryPath(m_packageURL, entry.relativePath);
        if (!place || !m_files.isRegularFile(*place))
            continue; // missing, or outside the package: forgotten only
        const std::optional<QString> target
            = resolvePackageEntryPath(m_packageURL, PackageTrash::relativePath(entry.id, entry.relativePath));
        if (target)
            planned.append({ entry.id, *place, *target });
    }
    PackageFileMoves moves(m_files);
    for (const auto& [id, place, target] : std::as_const(planned)) {
        moves.makeParentFolder(target);
        moves.moveIntoTrash(place, target);
    }
    moves.commit();
    m_trashedByLastExecute.clear();
    for (const auto& [id, place, target] : std::as_const(planned)) {
        m_trashedPaths.insert(id, target);
        m_trashedByLastExecute.insert(id);
    }
}

void RemoveProjectMediaCommand::undo(VelotrineProject& project)
{
    QList<MediaReference> restored = m_savedMedia;
    PackageFileMoves moves(m_files);
    for (MediaReference& entry : restored) {
        if (!m_trashedByLastExecute.contains(entry.id))
            continue;
        PackageMediaReturn::moveBack(moves, m_packageURL, m_trashedPaths.value(entry.id), entry, project.media);
    }
    moves.commit();
    for (const MediaReference& entry : std::as_const(restored)) {
        const bool listed = std::any_of(
            project.media.cbegin(), project.media.cend(), [&](const MediaReference& e) { return e.id == entry.id; });
        if (!listed)
            project.media.append(entry);
    }
    MediaOrder::sort(project.media);
    project.timeline.clips.append(m_savedClips);
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

} // namespace velotrine
