#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TrackKind.h"

#include <QList>

namespace velotrine {

// Moves a whole visual track to a new place among the tracks that hold clips, in the
// timeline's stacking order; no clip moves in time or lane.
class ReorderVisualTrackCommand final : public EditorCommand {
public:
    ReorderVisualTrackCommand(TrackKind track, qsizetype toPresentIndex);

    QString name() const override { return QStringLiteral("ReorderVisualTrack"); }
    EditorCommandKind kind() const override { return EditorCommandKind::reorderVisualTrack; }
    // "This track can’t be reordered" for a track outside the visual stack, "Track not on the
    // timeline" for one without clips.
    void validate(const VelotrineProject& project) const override;
    // A move to the track's own place changes nothing but is still an undo step.
    void execute(VelotrineProject& project) override;
    // Stores the order the execute found, resolved when none was stored.
    void undo(VelotrineProject& project) override;

private:
    TrackKind m_track;
    qsizetype m_toPresentIndex;
    QList<TrackKind> m_previousOrder;
};

} // namespace velotrine
