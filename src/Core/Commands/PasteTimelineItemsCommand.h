#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

// Inserts copies of clipboard items with fresh ids (a redo gives them the first execution's):
// stacked on new lanes above the existing ones at their own times (screen recordings become
// b-roll pictures), or shifted so that the earliest starts at a time, each clip on a lane of
// its own. Pasted zoom blocks are laid apart from the others; undo puts the zoom list back
// whole.
class PasteTimelineItemsCommand final : public EditorCommand {
public:
    struct Placement {
        std::optional<MediaTime> atTime; // none: stack on top
        static Placement stackOnTop() { return {}; }
        static Placement at(MediaTime time) { return { time }; }
    };

    PasteTimelineItemsCommand(QList<TimelineClip> clips, QList<ZoomBlock> zooms, Placement placement);

    QString name() const override { return QStringLiteral("PasteTimelineItems"); }
    EditorCommandKind kind() const override { return EditorCommandKind::pasteTimelineItems; }
    // "Clipboard is empty".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const QList<QUuid>& addedClipIDs() const { return m_addedClipIDs; }
    const QList<QUuid>& addedZoomIDs() const { return m_addedZoomIDs; }

private:
    QList<TimelineClip> pastedClips(const VelotrineProject& project, double offset, CreatedIds::Run& ids) const;

    QList<TimelineClip> m_clips;
    QList<ZoomBlock> m_zooms;
    Placement m_placement;
    QList<QUuid> m_addedClipIDs;
    QList<QUuid> m_addedZoomIDs;
    QList<ZoomBlock> m_previousZooms;
    CreatedIds m_ids;
};

} // namespace velotrine
