#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace velotrine {

class PackageFileOperations;

// Takes media entries out of the project with every clip that uses them and moves their
// files to the package's trash; undo moves them back (under the next free numbered name when
// another file took the old place) and re-adds entries and clips. Execute and undo move all
// of their files or none. File errors are SystemError.
class RemoveProjectMediaCommand final : public EditorCommand {
public:
    RemoveProjectMediaCommand(QString packageURL, QList<QUuid> mediaIDs);
    RemoveProjectMediaCommand(QString packageURL, QList<QUuid> mediaIDs, PackageFileOperations& files);

    QString name() const override { return QStringLiteral("RemoveProjectMedia"); }
    EditorCommandKind kind() const override { return EditorCommandKind::removeProjectMedia; }
    // "Nothing to remove" for an empty list; ids that name nothing are passed over.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    // Media id -> the file's place in the trash, for every file an execute moved.
    const QHash<QUuid, QString>& trashedPaths() const { return m_trashedPaths; }

private:
    QString m_packageURL;
    QList<QUuid> m_mediaIDs;
    PackageFileOperations& m_files;
    QList<MediaReference> m_savedMedia;
    QList<TimelineClip> m_savedClips;
    QHash<QUuid, QString> m_trashedPaths;
    QSet<QUuid> m_trashedByLastExecute;
};

} // namespace velotrine
