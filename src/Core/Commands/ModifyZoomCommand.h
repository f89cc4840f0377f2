#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

// Replaces one zoom block (same id) with its new state, the range clamped into the free space
// between its neighbours; blocks it now overlaps are laid apart by the application state.
// Undo restores the zoom list as the execution found it, with the block as `previous` when
// one is handed in (a live drag's block from before its first step).
class ModifyZoomCommand final : public EditorCommand {
public:
    explicit ModifyZoomCommand(ZoomBlock zoom, std::optional<ZoomBlock> previous = std::nullopt);

    const ZoomBlock& zoom() const { return m_zoom; }
    const std::optional<ZoomBlock>& previous() const { return m_previousZoom; }

    QString name() const override { return QStringLiteral("ModifyZoom"); }
    EditorCommandKind kind() const override { return EditorCommandKind::modifyZoom; }
    // "Zoom not found".
    void validate(const VelotrineProject& project) const override;
    // A block that has gone is passed over.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    ZoomBlock m_zoom;
    std::optional<ZoomBlock> m_previousZoom;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
