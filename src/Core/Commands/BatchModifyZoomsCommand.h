#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Replaces several zoom blocks at once, each clamped only against the blocks outside the batch
// (they move together).
// Undo restores the zoom list as the execution found it, with the blocks as `previous` when
// they are handed in (a live drag's blocks from before its first step).
class BatchModifyZoomsCommand final : public EditorCommand {
public:
    explicit BatchModifyZoomsCommand(QList<ZoomBlock> zooms, QList<ZoomBlock> previous = {});

    const QList<ZoomBlock>& zooms() const { return m_zooms; }
    const QList<ZoomBlock>& previous() const { return m_previousZooms; }

    QString name() const override { return QStringLiteral("BatchModifyZooms"); }
    EditorCommandKind kind() const override { return EditorCommandKind::batchModifyZooms; }
    // Per block in order: "Zoom not found", then "Zoom too short" (0.05 s or less).
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<ZoomBlock> m_zooms;
    QList<ZoomBlock> m_previousZooms;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
