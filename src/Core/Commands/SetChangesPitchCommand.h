#pragma once

#include "Core/Commands/ClipFlagEdit.h"
#include "Core/Commands/EditorCommand.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Whether a speed change of the clips alters their pitch.
class SetChangesPitchCommand final : public EditorCommand {
public:
    SetChangesPitchCommand(QList<QUuid> clipIDs, bool changesPitch);

    QString name() const override { return QStringLiteral("SetChangesPitch"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setChangesPitch; }
    // "Clip not found" when no id names a clip.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<QUuid> m_clipIDs;
    bool m_changesPitch;
    ClipFlagEdit::Previous m_previous;
};

} // namespace velotrine
