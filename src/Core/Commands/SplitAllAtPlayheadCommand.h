#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace velotrine {

// Cuts every chosen clip under the playhead in two (the editor's split: the selection, or
// every clip when nothing is selected, minus locked lanes). Linked clips cut together keep
// their right pieces linked to each other in a new group; the left pieces stay in the old one.
class SplitAllAtPlayheadCommand final : public EditorCommand {
public:
    struct Cut {
        QUuid leftID;
        QUuid rightID;
        bool operator==(const Cut&) const = default;
    };

    // An empty id set means every clip of the timeline.
    SplitAllAtPlayheadCommand(MediaTime at, QSet<QUuid> clipIDs);

    QString name() const override { return QStringLiteral("SplitAllAtPlayhead"); }
    EditorCommandKind kind() const override { return EditorCommandKind::splitAllAtPlayhead; }
    // "Playhead isn’t inside any clip to split" when no chosen clip lies under the playhead.
    void validate(const VelotrineProject& project) const override;
    // A redo gives the right pieces, their keyframes and their link groups the ids of the first
    // execution.
    void execute(VelotrineProject& project) override;
    // Re-joins the pieces, latest cut first, into the clips exactly as they were (joining the
    // keyframes back would keep the seam keyframe, which changes the eased motion across it);
    // "Cannot undo split" when a piece is gone.
    void undo(VelotrineProject& project) override;

    // One pair per clip cut by the last execution, in the order of cutting.
    const QList<Cut>& created() const { return m_created; }

private:
    QList<QUuid> targets(const VelotrineProject& project) const;

    MediaTime m_at;
    QSet<QUuid> m_clipIDs;
    QList<Cut> m_created;
    QList<TimelineClip> m_originals; // the clip of each cut as it was, parallel to m_created
    CreatedIds m_ids;
};

} // namespace velotrine
