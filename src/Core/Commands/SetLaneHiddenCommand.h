#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QStringList>

namespace velotrine {

// Hides or shows one lane of the timeline.
class SetLaneHiddenCommand final : public EditorCommand {
public:
    SetLaneHiddenCommand(TimelineLane lane, bool hidden);

    // "HideLane" or "ShowLane".
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::setLaneHidden; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override;
    // Restores the hidden tracks and lanes exactly.
    void undo(VelotrineProject& project) override;

private:
    TimelineLane m_lane;
    bool m_hidden;
    QList<TrackKind> m_previousHiddenTracks;
    QStringList m_previousHiddenLanes;
};

} // namespace velotrine
