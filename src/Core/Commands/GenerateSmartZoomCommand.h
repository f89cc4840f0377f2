#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ZoomListSnapshot.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Puts a freshly generated set of automatic blocks in place of the old automatic ones; manual
// blocks keep their places and the generated ones fill the free space (shrunk, or dropped).
// Undo restores the zoom list as the execution found it.
class GenerateSmartZoomCommand final : public EditorCommand {
public:
    explicit GenerateSmartZoomCommand(QList<ZoomBlock> zooms);

    QString name() const override { return QStringLiteral("GenerateSmartZoom"); }
    EditorCommandKind kind() const override { return EditorCommandKind::generateSmartZoom; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<ZoomBlock> m_zooms;
    ZoomListSnapshot m_previous;
};

} // namespace velotrine
