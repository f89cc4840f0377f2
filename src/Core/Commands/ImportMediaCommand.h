#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

namespace velotrine {

class PackageFileOperations;

// Registers media files that the caller already put in the package and adds the clips made
// from them. An item whose path is registered fills in the entry's missing size and duration
// instead; an item whose id names another entry gets a fresh id (its clips follow; a redo
// gives it the same one). Undo takes the new entries and clips out and moves their files to
// the trash, and the next execute moves them back before registering them again. File errors
// are SystemError.
class ImportMediaCommand final : public EditorCommand {
public:
    ImportMediaCommand(QString packageURL, QList<MediaReference> media, QList<TimelineClip> clips);
    ImportMediaCommand(
        QString packageURL, QList<MediaReference> media, QList<TimelineClip> clips, PackageFileOperations& files);

    QString name() const override { return QStringLiteral("ImportMedia"); }
    EditorCommandKind kind() const override { return EditorCommandKind::importMedia; }
    // "Nothing to import" without media.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const QList<QUuid>& addedMediaIDs() const { return m_addedMediaIDs; }
    const QList<QUuid>& addedClipIDs() const { return m_addedClipIDs; }

private:
    QString m_packageURL;
    QList<MediaReference> m_media;
    QList<TimelineClip> m_clips;
    PackageFileOperations& m_files;
    QList<QUuid> m_addedMediaIDs;
    QList<QUuid> m_addedClipIDs;
    QHash<QUuid, MediaReference> m_previousMediaByID;
    CreatedIds m_ids;
    // Files the last undo put in the trash: media id -> trash path, and the path to return to.
    QHash<QUuid, std::pair<QString, QString>> m_trashed;
};

} // namespace velotrine
