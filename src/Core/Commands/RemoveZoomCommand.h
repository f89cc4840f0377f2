#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Removes one zoom block (every block with its id).
// Undo restores the zoom list as the execution found it.
class RemoveZoomCommand final : public EditorCommand {
public:
    explicit RemoveZoomCommand(QUuid zoomID);

    QString name() const override { return QStringLiteral("RemoveZoom"); }
    EditorCommandKind kind() const override { return EditorCommandKind::removeZoom; }
    // "Zoom not found".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QUuid m_zoomID;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
