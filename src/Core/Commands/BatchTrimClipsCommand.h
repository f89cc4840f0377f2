#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/MediaTime.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// The end of an edge-trim gesture on several clips: each item trimmed in turn (see trimClip)
// on the timeline the earlier items left. Undo restores the whole clip and zoom lists.
class BatchTrimClipsCommand final : public EditorCommand {
public:
    struct Item {
        QUuid clipID;
        MediaTime newStart;
        MediaTime newDuration;
        bool operator==(const Item&) const = default;
    };

    BatchTrimClipsCommand(QList<Item> items, bool ripple);

    // "RippleTrimClips" or "TrimClips".
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::batchTrimClips; }
    // "No clips to trim"; then per item in order "Clip not found" or "Duration too short".
    void validate(const VelotrineProject& project) const override;
    // Items whose clip has gone are passed over.
    void execute(VelotrineProject& project) override;
    // "Cannot undo trim" before any execution.
    void undo(VelotrineProject& project) override;

    const QList<Item>& items() const { return m_items; }

private:
    QList<Item> m_items;
    bool m_ripple;
    TimelineSnapshot m_previous;
};

} // namespace velotrine
