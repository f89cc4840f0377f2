#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TimelineClip.h"

#include <QList>

#include <optional>

namespace velotrine {

// Replaces one clip by an edited copy, found by id: the end of a canvas drag and most
// inspector edits. A group clip carries its descendants along (pose and start).
//
// Undo of a group edit puts every descendant back to the pose and start it had before the
// execute (the cascade clamps sizes and starts, so cascading backwards would not be exact). A
// live drag that was recorded without executing hands in `previous` and that record of the
// descendants as they were when the gesture began; without a record, undo cascades back.
class ModifyClipCommand final : public EditorCommand {
public:
    // What the cascade of a group changes in each descendant.
    struct MemberPose {
        QUuid id;
        MediaTime start;
        LayerTransform transform;
        bool operator==(const MemberPose&) const = default;
    };

    // Where the edit comes from, which decides its lane step (EditPostProcessing): an edit
    // resolves every lane; the end of a live drag only for a clip on a track whose clips stack
    // (the audio tracks and B-roll), and leaves the other lanes as the drag left them.
    enum class Origin { edit, liveDrag };

    explicit ModifyClipCommand(TimelineClip clip, std::optional<TimelineClip> previous = std::nullopt,
        std::optional<QList<MemberPose>> previousDescendants = std::nullopt, Origin origin = Origin::edit);

    // The poses of the group's descendants now: the record to hand in for a live drag, taken
    // when the gesture begins.
    static QList<MemberPose> memberPoses(const QUuid& groupID, const QList<TimelineClip>& clips);

    QString name() const override { return QStringLiteral("ModifyClip"); }
    EditorCommandKind kind() const override { return EditorCommandKind::modifyClip; }
    // "Clip not found" when no clip has the id.
    void validate(const VelotrineProject& project) const override;
    // "Clip not found" when the clip has gone. Keeps a `previous` it already has.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const TimelineClip& clip() const { return m_clip; }
    const std::optional<TimelineClip>& previous() const { return m_previous; }
    // The group's descendants before the change (empty for a clip that is not a group).
    const std::optional<QList<MemberPose>>& previousDescendants() const { return m_previousDescendants; }
    Origin origin() const { return m_origin; }

private:
    TimelineClip m_clip;
    std::optional<TimelineClip> m_previous;
    std::optional<QList<MemberPose>> m_previousDescendants;
    Origin m_origin;
};

} // namespace velotrine
