#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TimelineMarker.h"

#include <optional>

namespace velotrine {

// Replaces a bookmark by its changed value (time, kind, colour, label, range); the list stays
// sorted by time.
class ModifyMarkerCommand final : public EditorCommand {
public:
    explicit ModifyMarkerCommand(TimelineMarker marker);

    QString name() const override { return QStringLiteral("ModifyMarker"); }
    EditorCommandKind kind() const override { return EditorCommandKind::modifyMarker; }
    // "Marker not found" unless a marker has the id.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the earlier value back, or appends it when the marker was deleted meanwhile.
    void undo(VelotrineProject& project) override;

private:
    TimelineMarker m_marker;
    std::optional<TimelineMarker> m_previous;
};

} // namespace velotrine
