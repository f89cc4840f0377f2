#pragma once

#include "Core/Commands/EditorCommand.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class PackageFileOperations;
struct MediaReference;

// Moves one imported file (under Media/Imported or Audio/Imported) into another folder of the
// media bin and points its entry at the new path; clips follow by id. A clash takes the next
// free numbered name (clip-2.mov, clip-3.mov ...); no file is ever replaced, also on undo.
class MoveProjectMediaCommand final : public EditorCommand {
public:
    MoveProjectMediaCommand(QString packageURL, const QUuid& mediaID, std::optional<QString> destinationFolder);
    MoveProjectMediaCommand(QString packageURL, const QUuid& mediaID, std::optional<QString> destinationFolder,
        PackageFileOperations& files);

    QString name() const override { return QStringLiteral("MoveProjectMedia"); }
    EditorCommandKind kind() const override { return EditorCommandKind::moveProjectMedia; }
    // "Media not found".
    void validate(const VelotrineProject& project) const override;
    // "Media file missing on disk" (also for a path that leaves the package), "Generated
    // files stay in the Generated folder"; file errors as SystemError.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    // A bin folder cleaned: pieces between slashes trimmed, empty, "." and ".." ones dropped;
    // nothing when no piece is left.
    static std::optional<QString> sanitizedFolder(const std::optional<QString>& folder);

private:
    QString relocatedRelativePath(const MediaReference& entry, const std::optional<QString>& folder) const;

    QString m_packageURL;
    QUuid m_mediaID;
    std::optional<QString> m_destinationFolder;
    PackageFileOperations& m_files;
    std::optional<QString> m_previousRelativePath;
};

} // namespace velotrine
