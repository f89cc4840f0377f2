#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

// Dissolves a group clip: its direct children join the group's scope on free lanes, and a
// screen child still in the neutral pose takes the group's pose. Undo gives every child its
// lane and pose back.
class UngroupClipsCommand final : public EditorCommand {
public:
    explicit UngroupClipsCommand(const QUuid& groupID);

    QString name() const override { return QStringLiteral("UncompoundClips"); }
    EditorCommandKind kind() const override { return EditorCommandKind::ungroupClips; }
    // "Group not found".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const QList<QUuid>& childIDs() const { return m_childIDs; }

private:
    struct ChildState {
        std::int64_t layerIndex = 0;
        LayerTransform transform;
    };

    QUuid m_groupID;
    std::optional<TimelineClip> m_removedGroup;
    qsizetype m_removedIndex = 0;
    QList<QUuid> m_childIDs;
    QHash<QUuid, ChildState> m_childStates;
};

} // namespace velotrine
