#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Replaces several zoom blocks at once, each clamped only against the blocks outside the batch
// (they move together).
// Undo restores the zoom list as the execution found it.
class BatchModifyZoomsCommand final : public EditorCommand {
public:
    explicit BatchModifyZoomsCommand(QList<ZoomBlock> zooms);

    QString name() const override { return QStringLiteral("BatchModifyZooms"); }
    EditorCommandKind kind() const override { return EditorCommandKind::batchModifyZooms; }
    // Per block in order: "Zoom not found", then "Zoom too short" (0.05 s or less).
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<ZoomBlock> m_zooms;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
