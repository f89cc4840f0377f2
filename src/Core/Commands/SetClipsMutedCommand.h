#pragma once

#include "Core/Commands/ClipFlagEdit.h"
#include "Core/Commands/EditorCommand.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Mutes or unmutes clips; unmuting a clip whose volume is below 0.05 also gives it volume 1
// (which its undo keeps), so that it is heard.
class SetClipsMutedCommand final : public EditorCommand {
public:
    SetClipsMutedCommand(QList<QUuid> clipIDs, bool muted);

    // "MuteClips" or "UnmuteClips".
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::setClipsMuted; }
    // "No clips to mute" when no id names a clip.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<QUuid> m_clipIDs;
    bool m_muted;
    ClipFlagEdit::Previous m_previous;
};

} // namespace velotrine
