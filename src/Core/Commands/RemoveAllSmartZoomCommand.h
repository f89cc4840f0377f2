#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Removes every automatic zoom block; the manual ones stay.
// Undo restores the zoom list as the execution found it.
class RemoveAllSmartZoomCommand final : public EditorCommand {
public:
    RemoveAllSmartZoomCommand() = default;

    QString name() const override { return QStringLiteral("RemoveAllSmartZoom"); }
    EditorCommandKind kind() const override { return EditorCommandKind::removeAllSmartZoom; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
