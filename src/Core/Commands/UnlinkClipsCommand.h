#pragma once

#include "Core/Commands/ClipLinkUndo.h"
#include "Core/Commands/EditorCommand.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Takes the selected clips out of their link groups; the other members stay linked.
class UnlinkClipsCommand final : public EditorCommand {
public:
    explicit UnlinkClipsCommand(QList<QUuid> clipIDs);

    QString name() const override { return QStringLiteral("UnlinkClips"); }
    EditorCommandKind kind() const override { return EditorCommandKind::unlinkClips; }
    // "No linked clips in selection" when no selected clip (at any depth) is linked.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const PreviousLinkGroups& previousLinkGroups() const { return m_previousLinkGroups; }

private:
    QList<QUuid> m_clipIDs;
    PreviousLinkGroups m_previousLinkGroups;
};

} // namespace velotrine
