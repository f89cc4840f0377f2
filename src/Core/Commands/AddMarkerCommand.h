#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TimelineMarker.h"

#include <QList>
#include <utility>

namespace velotrine {

// Adds a bookmark (a point or a range), replacing any marker of the same id; the list stays
// sorted by time.
class AddMarkerCommand final : public EditorCommand {
public:
    explicit AddMarkerCommand(TimelineMarker marker);

    QString name() const override { return QStringLiteral("AddMarker"); }
    EditorCommandKind kind() const override { return EditorCommandKind::addMarker; }
    // "Marker time is invalid" before -0.001 s or not a number; "Marker range end is before
    // start" for an end more than 0.001 s before the time.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Removes the marker and puts back the markers it replaced, where they were.
    void undo(VelotrineProject& project) override;

private:
    TimelineMarker m_marker;
    QList<std::pair<qsizetype, TimelineMarker>> m_replaced; // former index, ascending
};

} // namespace velotrine
