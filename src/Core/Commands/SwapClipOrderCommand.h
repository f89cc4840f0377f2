#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"

#include <QUuid>

namespace velotrine {

// Exchanges a clip with its neighbour on its lane (direction -1 the one before, +1 the one
// after); the lane's times follow the new order (ClipLaneSwap) and the zoom blocks follow a
// reordered main screen lane. Undo restores the clips and zoom blocks exactly.
class SwapClipOrderCommand final : public EditorCommand {
public:
    SwapClipOrderCommand(const QUuid& clipID, int direction);

    QString name() const override { return QStringLiteral("SwapClipOrder"); }
    EditorCommandKind kind() const override { return EditorCommandKind::swapClipOrder; }
    // "Clip not found", "Can’t reorder inside a compound from here", "No neighbor to swap on
    // this lane", "Clip not on lane", "No neighbor in that direction".
    void validate(const VelotrineProject& project) const override;
    // "Clip not found" when the clip is gone.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QUuid m_clipID;
    int m_direction;
    TimelineSnapshot m_previous; // the clips and zoom blocks before the last execution
};

} // namespace velotrine
