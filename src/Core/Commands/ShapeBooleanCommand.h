#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/ShapePathBoolean.h"

#include <QList>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace velotrine {

// Replaces two or more shape clips by one path shape: their outlines combined in operand
// order (for subtract, the first is cut by the others). The result copies the first operand
// and sits at the end of the clip list; undo gives the clip list back as it was.
class ShapeBooleanCommand final : public EditorCommand {
public:
    ShapeBooleanCommand(QList<QUuid> clipIDs, ShapeBooleanOp op, QSizeF canvasSize);

    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::shapeBoolean; }
    // "Select at least two shapes".
    void validate(const VelotrineProject& project) const override;
    // "Could not <word> these shapes"; "Resulting shape is empty". A redo makes the shape
    // again under the id of the first execution.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QUuid>& createdID() const { return m_createdID; }
    const QList<QUuid>& removedIDs() const { return m_removedIDs; }

private:
    QList<TimelineClip> operands(const VelotrineProject& project) const;

    QList<QUuid> m_clipIDs;
    ShapeBooleanOp m_op;
    QSizeF m_canvasSize;
    QList<TimelineClip> m_previousClips;
    QList<QUuid> m_removedIDs;
    std::optional<QUuid> m_createdID;
    CreatedIds m_ids;
    TimelineSnapshot m_before;
};

} // namespace velotrine
