#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

// Moves the selected run of clips of each lane one place earlier or later: the clip next to
// the run (every clip between the first and last selected one belongs to it) changes sides.
// Lanes that cannot move stay; undo restores the clips and zoom blocks exactly.
class SwapClipBlockOrderCommand final : public EditorCommand {
public:
    // Only the sign of the direction counts; 0 is refused.
    SwapClipBlockOrderCommand(QList<QUuid> clipIDs, int direction);

    QString name() const override { return QStringLiteral("SwapClipBlockOrder"); }
    EditorCommandKind kind() const override { return EditorCommandKind::swapClipBlockOrder; }
    // "Nothing to swap" for direction 0; "No neighbor to swap on this lane" when no lane can move.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    // The selected top-level clips grouped by lane, each by start; lanes in first-selected order.
    QList<QList<TimelineClip>> laneGroups(const QList<TimelineClip>& clips) const;
    std::optional<QList<TimelineClip>> reorderedLane(
        const QList<TimelineClip>& group, const QList<TimelineClip>& clips) const;

    QList<QUuid> m_clipIDs;
    int m_direction;
    TimelineSnapshot m_previous;
};

} // namespace velotrine
