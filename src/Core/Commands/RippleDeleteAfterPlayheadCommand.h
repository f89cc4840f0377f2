#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/PlayheadRipple.h"

namespace velotrine {

// Removes what lies after the playhead: of the given clips (trimmed at the playhead, gaps
// closed when rippling), or of the whole timeline when none are given. Freeze stills that no clip uses any more go to
// the trash.
class RippleDeleteAfterPlayheadCommand final : public EditorCommand {
public:
    RippleDeleteAfterPlayheadCommand(MediaTime at, QSet<QUuid> clipIDs, bool ripple, std::optional<QString> packageURL,
        std::set<TrackKind> followMainTracks);

    QString name() const override { return m_ripple.name(); }
    EditorCommandKind kind() const override { return EditorCommandKind::rippleDeleteAfterPlayhead; }
    void validate(const VelotrineProject& project) const override { m_ripple.validate(project); }
    void execute(VelotrineProject& project) override { m_ripple.execute(project); }
    void undo(VelotrineProject& project) override { m_ripple.undo(project); }

private:
    PlayheadRipple m_ripple;
};

} // namespace velotrine
