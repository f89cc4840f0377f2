#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

class FreezeFrameCapture;

// Holds the picture of a video clip at a time as a still: the frame is captured into a PNG
// in the package, a freeze-frame clip of the hold length goes at the cut, the clip is split
// around it (or the still follows the clip at its tail), and the later clips of the clip's
// lane and scope move right by the hold. Undo deletes the PNG, so a redo captures the frame
// again, into the file the first execution wrote; the redo's still, its media entry and the
// right piece keep the ids of the first execution.
class CreateFreezeFrameCommand final : public EditorCommand {
public:
    CreateFreezeFrameCommand(const QUuid& sourceClipID, MediaTime at, QString packageURL, MediaTime holdDuration,
        std::optional<QUuid> preparedSnapshotMediaID, FreezeFrameCapture& capture);

    QString name() const override { return QStringLiteral("CreateFreezeFrame"); }
    EditorCommandKind kind() const override { return EditorCommandKind::createFreezeFrame; }
    // "Source clip not found", "Freeze Frame requires a video clip", "Playhead must be inside
    // the clip".
    void validate(const VelotrineProject& project) const override;
    // Also "Snapshot media not found", "Source media not found" and "Could not freeze this
    // frame. Try again after the clip finishes loading."; a failure writes no file.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QUuid>& createdFreezeID() const { return m_createdFreezeID; }
    const std::optional<QUuid>& createdRightID() const { return m_createdRightID; }
    bool removedOriginal() const { return m_removedOriginal; }

    // The clips a freeze at the playhead applies to, latest first: the selected candidates,
    // else the focused one, else the top screen candidate with those of the other tracks.
    static QList<TimelineClip> chosenSources(const VelotrineProject& project, double playhead,
        const QSet<QUuid>& selected, const std::optional<QUuid>& focused);

private:
    QUuid snapshotMediaID(const TimelineClip& source, double freezeTime, double sourceTime, CreatedIds::Run& ids,
        VelotrineProject& project);

    QUuid m_sourceClipID;
    MediaTime m_at;
    QString m_packageURL;
    MediaTime m_holdDuration;
    std::optional<QUuid> m_preparedSnapshotMediaID;
    FreezeFrameCapture& m_capture;
    std::optional<QUuid> m_createdFreezeID;
    std::optional<QUuid> m_createdRightID;
    std::optional<QUuid> m_createdSnapshotMediaID;
    QString m_snapshotRelativePath; // the file of the first capture
    bool m_removedOriginal = false;
    std::optional<TimelineClip> m_previousOriginal;
    QList<std::pair<QUuid, MediaTime>> m_shifted; // id, start before the move
    TimelineSnapshot m_before;
    CreatedIds m_ids;
};

} // namespace velotrine
