#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/MediaTime.h"

#include <QUuid>

namespace velotrine {

// The end of an edge-trim gesture on one clip: a new start and duration (see trimClip),
// optionally rippling the later clips by the change of the clip's end. Undo restores the
// whole clip and zoom lists.
class TrimClipCommand final : public EditorCommand {
public:
    TrimClipCommand(const QUuid& clipID, MediaTime newStart, MediaTime newDuration, bool ripple);

    // "RippleTrimClip" or "TrimClip".
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::trimClip; }
    // "Clip not found", then "Duration too short" (0.01 s or less).
    void validate(const VelotrineProject& project) const override;
    // "Clip not found" when the clip has gone.
    void execute(VelotrineProject& project) override;
    // "Cannot undo trim" before any execution.
    void undo(VelotrineProject& project) override;

    MediaTime previousStart() const { return m_previousStart; }
    MediaTime previousDuration() const { return m_previousDuration; }
    MediaTime previousSourceIn() const { return m_previousSourceIn; }

    static constexpr double kShortestDuration = 0.01;

private:
    QUuid m_clipID;
    MediaTime m_newStart;
    MediaTime m_newDuration;
    bool m_ripple;
    MediaTime m_previousStart;
    MediaTime m_previousDuration;
    MediaTime m_previousSourceIn;
    TimelineSnapshot m_previous;
};

} // namespace velotrine
