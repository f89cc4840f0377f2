#pragma once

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
class TimelineSnapshot {
public:
    void capture(const VelotrineProject& project);
    // Writes both lists back. Before any capture it throws commandValidation with the message
    // rather than emptying the timeline.
    void restore(VelotrineProject& project, const QString& missingMessage = QStringLiteral("Nothing to undo")) const;

    bool isCaptured() const { return m_state.has_value(); }
    const QList<TimelineClip>& clips() const;
    const QList<ZoomBlock>& zooms() const;

private:
    struct State {
        QList<TimelineClip> clips;
        QList<ZoomBlock> zooms;
    };
    std::optional<State> m_state;
};

} // namespace velotrine
