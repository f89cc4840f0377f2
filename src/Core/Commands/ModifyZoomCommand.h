#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Replaces one zoom block (same id) with its new state, the range clamped into the free space
// between its neighbours; blocks it now overlaps are laid apart by the application state.
// Undo restores the zoom list as the execution found it.
class ModifyZoomCommand final : public EditorCommand {
public:
    explicit ModifyZoomCommand(ZoomBlock zoom);

    QString name() const override { return QStringLiteral("ModifyZoom"); }
    EditorCommandKind kind() const override { return EditorCommandKind::modifyZoom; }
    // "Zoom not found".
    void validate(const VelotrineProject& project) const override;
    // A block that has gone is passed over.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    ZoomBlock m_zoom;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
