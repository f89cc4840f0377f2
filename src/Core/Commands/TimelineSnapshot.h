#pragma once

#include "Core/Commands/PostProcessingDiff.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The clip list and the zoom list of a timeline as an execution found them, for an undo that
// puts both back whole: whatever the command or the lane and zoom repairs after it moved
// comes back exactly. Capturing costs two reference counts (the lists are shared until the
// command changes them).
//
// A command that ends its execution with settle keeps only what the execution changed (the
// earlier values of those clips and blocks), so the history holds the size of the edit, not
// a copy of every clip per entry; clips() and zooms() are empty after it.
class TimelineSnapshot {
public:
    void capture(const VelotrineProject& project);
    // Turns the captured lists into the record of what changed between them and `project`
    // as the execution left it, and lets the lists go. Before any capture, nothing.
    void settle(const VelotrineProject& project);
    // Writes both lists back (after settle: reverts what the execution changed, on the
    // project as it left it). Before any capture it throws commandValidation with the message
    // rather than emptying the timeline.
    void restore(VelotrineProject& project, const QString& missingMessage = QStringLiteral("Nothing to undo")) const;

    bool isCaptured() const { return m_state.has_value() || m_changes.has_value(); }
    const QList<TimelineClip>& clips() const;
    const QList<ZoomBlock>& zooms() const;

private:
    struct State {
        QList<TimelineClip> clips;
        QList<ZoomBlock> zooms;
    };
    std::optional<State> m_state;
    std::optional<PostProcessingDiff> m_changes; // after settle
};

} // namespace velotrine
