#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TrackKind.h"

#include <QStringList>

namespace velotrine {

// Locks or unlocks one lane of the timeline against edits.
class SetLaneLockedCommand final : public EditorCommand {
public:
    SetLaneLockedCommand(TimelineLane lane, bool locked);

    // "LockLayer" or "UnlockLayer".
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::setLaneLocked; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    TimelineLane m_lane;
    bool m_locked;
    QStringList m_previous;
};

} // namespace velotrine
