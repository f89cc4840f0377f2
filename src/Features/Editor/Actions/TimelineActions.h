#pragma once

#include "Core/Commands/AddTextClipCommand.h"
#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

class CutActions;
class EditorController;

// The timeline panel's edits: trims and moves of clips, muting, hiding and deleting lanes,
// and adding titles, subtitles and image overlays at the playhead. Lanes are those of the open room.
// Main thread.
class TimelineActions {
public:
    TimelineActions(EditorController& controller, CutActions& cut);

    void trimClips(const QList<BatchTrimClipsCommand::Item>& items);
    void trimClip(const QUuid& clipID, double start, double duration, std::optional<bool> ripple);
    void moveClips(const QList<MoveClipsCommand::Item>& items);
    void muteLane(const TimelineLane& lane, bool muted);
    void hideLane(const TimelineLane& lane, bool hidden);
    void deleteLane(const TimelineLane& lane);
    void addTitleAtPlayhead(AddTextClipCommand::Role role);
    // Asks for images (the desktop's chooser) and hands them to the import, placed on the
    // overlays track at the playhead.
    void addImageOverlayAtPlayhead();

    static constexpr double kTextClipDuration = 3; // seconds

private:
    // The ids of the open room's clips on the lane, in timeline order.
    QList<QUuid> laneClipIDs(const TimelineLane& lane) const;

    EditorController& m_controller;
    CutActions& m_cut;
};

} // namespace velotrine
