#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"

#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

// Makes one selected shape the mask of the other selected layers: all go into a new group
// that clips to the mask, the mask on the top lane inside it. Undo puts the clip list back.
class UseAsMaskCommand final : public EditorCommand {
public:
    explicit UseAsMaskCommand(QList<QUuid> clipIDs);

    QString name() const override { return QStringLiteral("UseAsMask"); }
    EditorCommandKind kind() const override { return EditorCommandKind::useAsMask; }
    // "Select a mask shape and at least one layer to clip"; "Select a shape to use as the mask".
    void validate(const VelotrineProject& project) const override;
    // A redo makes the group again under the id of the first execution.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QUuid>& createdGroupID() const { return m_createdGroupID; }
    const std::optional<std::int64_t>& previousMaskLayerIndex() const { return m_previousMaskLayerIndex; }

private:
    QList<QUuid> m_clipIDs;
    std::optional<QUuid> m_createdGroupID;
    CreatedIds m_ids;
    std::optional<std::int64_t> m_previousMaskLayerIndex;
    TimelineSnapshot m_before;
};

} // namespace velotrine
