#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Adds a zoom block in the free space at or after its start (its range shortened or moved into the next gap that holds
// 0.2 s). Undo restores the zoom list as the execution found it.
class AddZoomCommand final : public EditorCommand {
public:
    explicit AddZoomCommand(ZoomBlock zoom);

    QString name() const override { return QStringLiteral("AddZoom"); }
    EditorCommandKind kind() const override { return EditorCommandKind::addZoom; }
    // "Zoom too short" for a range of 0.05 s or less.
    void validate(const VelotrineProject& project) const override;
    // "No free space for zoom — trim or move nearby zooms" when no gap is found.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    ZoomBlock m_zoom;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
