#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <set>

namespace velotrine {

// Closes gaps on demand: the lanes of the selected clips, or with no selection the main spine.
// The editor builds it with the selected ids and, when main linkage is on, its main-linkage
// tracks as the tracks that follow the spine. Undo restores the clips and zoom blocks exactly
// as they were before the last execution.
class MagnetGapsCommand final : public EditorCommand {
public:
    MagnetGapsCommand(QSet<QUuid> clipIDs, std::set<TrackKind> followMainTracks);

    // "MagnetGaps", or "MagnetSelectionGaps" with a selection.
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::magnetGaps; }
    // "Select clips to remove gaps" when no clip at any depth has a selected id; "No clips to
    // magnet" without a selection on an empty timeline.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // "Nothing to undo" before any execution, rather than emptying the timeline.
    void undo(VelotrineProject& project) override;

    const QSet<QUuid>& clipIDs() const { return m_clipIDs; }
    const std::set<TrackKind>& followMainTracks() const { return m_followMainTracks; }

private:
    QSet<QUuid> m_clipIDs; // empty: the main spine
    std::set<TrackKind> m_followMainTracks;
    TimelineSnapshot m_previous; // the timeline before the last execution
};

} // namespace velotrine
