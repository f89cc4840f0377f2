#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

// Wraps the selected visual layers of one scope into a new group clip framing them; the
// members keep their times, poses and lanes. Undo puts the clip list back whole.
class GroupClipsCommand final : public EditorCommand {
public:
    explicit GroupClipsCommand(QList<QUuid> clipIDs);

    QString name() const override { return QStringLiteral("CompoundClips"); }
    EditorCommandKind kind() const override { return EditorCommandKind::groupClips; }
    // "Select two or more layers to compound".
    void validate(const VelotrineProject& project) const override;
    // A redo makes the group again under the id of the first execution.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QUuid>& createdGroupID() const { return m_createdGroupID; }

private:
    QList<QUuid> m_clipIDs;
    std::optional<QUuid> m_createdGroupID;
    CreatedIds m_ids;
    TimelineSnapshot m_before;
};

} // namespace velotrine
