#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Adds clips for media entries the project already has (media-bin items placed on the
// timeline).
class AddClipsFromMediaCommand final : public EditorCommand {
public:
    explicit AddClipsFromMediaCommand(QList<TimelineClip> clips);

    QString name() const override { return QStringLiteral("AddClipsFromMedia"); }
    EditorCommandKind kind() const override { return EditorCommandKind::addClipsFromMedia; }
    // "Nothing to add"; "Media not found in project" when a clip names no entry.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<TimelineClip> m_clips;
    QList<QUuid> m_addedIDs;
};

} // namespace velotrine
