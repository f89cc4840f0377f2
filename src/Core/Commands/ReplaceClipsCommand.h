#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TimelineClip.h"

#include <QList>

namespace velotrine {

// Replaces several clips by edited copies in one undo step (a text edit across clips, a
// style or look preset). Clips are found by id; those that have gone are skipped. A group in
// the list does not carry its members.
class ReplaceClipsCommand final : public EditorCommand {
public:
    explicit ReplaceClipsCommand(QList<TimelineClip> clips);

    QString name() const override { return QStringLiteral("ReplaceClips"); }
    EditorCommandKind kind() const override { return EditorCommandKind::replaceClips; }
    // "Clip not found" unless some entry names a clip of the timeline.
    void validate(const VelotrineProject& project) const override;
    // Rebuilds `previous` on every execute; "Clip not found" when nothing matched.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const QList<TimelineClip>& previous() const { return m_previous; }

private:
    QList<TimelineClip> m_clips;
    QList<TimelineClip> m_previous; // in the order replaced
};

} // namespace velotrine
