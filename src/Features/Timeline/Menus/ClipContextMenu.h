#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QPoint>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace velotrine {

class TimelinePanelModel;

// The menu of a right click on a clip block: copying and pasting properties, speed, reverse,
// flips, freeze frame, audio extraction, split, compounds, links, crop, deletion and, on the
// main recording, the zoom entries and a transition to the next clip. Built afresh over a copy
// of the clicked clip each time it opens; an entry whose condition fails is left out. Every
// entry first makes the selection name the clips it acts on, then runs the window's action of
// the verb (its title, key and tooltip from the editor's table) or, for what the table has no
// verb for, calls the panel's callback. Main thread.
class ClipContextMenu {
public:
    static std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TimelineClip& clip);
    // Builds and presents the menu at a screen position.
    static void show(TimelinePanelModel& model, const TimelineClip& clip, QPoint globalPosition);
    // Runs a built menu; tests replace it. The default runs it modally.
    using Presenter = std::function<void(QMenu&, QPoint globalPosition)>;
    static void setPresenter(Presenter presenter);

    // The clips a paste applies to: the selection when it holds the clip, else the clip.
    static QList<QUuid> pastePropertyTargetIDs(const TimelinePanelModel& model, const TimelineClip& clip);
    static void ensurePasteTargets(TimelinePanelModel& model, const TimelineClip& clip);
    // The speed of the selection holding the clip, else of the clips aligned with it.
    static void applySpeed(TimelinePanelModel& model, double factor, const TimelineClip& clip);
    // Whether the clip's video has sound worth extracting: its waveform is cached with
    // samples. Asks for the waveform when it is not.
    static bool videoHasExtractableAudio(TimelinePanelModel& model, const TimelineClip& clip);
    // The selection a deletion from the menu removes: the clip (or the selection holding it)
    // and nothing else of any kind.
    static void prepareClipContextDeletion(TimelinePanelModel& model, const TimelineClip& clip);
    // The next screen clip of the clip's layer when it starts within 0.08 s after the clip's
    // end (or overlaps it by at most 0.002 s).
    static std::optional<TimelineClip> abuttingScreenNeighbor(
        const TimelinePanelModel& model, const TimelineClip& clip);
    // The clip and every clip whose start and duration lie within 0.05 s of its own.
    static QList<QUuid> alignedClipIDs(const TimelinePanelModel& model, const TimelineClip& clip);

    static constexpr double kSpeedCheckTolerance = 0.02;
};

} // namespace velotrine
