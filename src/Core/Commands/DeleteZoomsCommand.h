#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Deletes the chosen zoom blocks.
// Undo restores the zoom list as the execution found it.
class DeleteZoomsCommand final : public EditorCommand {
public:
    explicit DeleteZoomsCommand(QList<QUuid> zoomIDs);

    QString name() const override { return QStringLiteral("DeleteZooms"); }
    EditorCommandKind kind() const override { return EditorCommandKind::deleteZooms; }
    // "No zooms to delete" when no id names a block.
    void validate(const VelotrineProject& project) const override;
    // "No zooms to delete" as well.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<QUuid> m_zoomIDs;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
