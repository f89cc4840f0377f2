#pragma once

#include "App/LiveEditKey.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Models/VelotrineProject.h"

#include <optional>
#include <utility>

namespace velotrine {

class AppState;

// The live road of the application state: every drag of a value (a clip, the canvas, the
// cursor, zoom blocks, the key display, the webcam layout, the interaction sounds, the export
// settings) is one live edit. Each step shows at once (the open project changes in place and
// currentProjectChanged follows) with no history entry, no repair, no revision and no autosave;
// the finish records one entry through the command stack's road with the values from before the
// first step, so one undo puts everything back exactly. An edit that ends where it began records
// nothing. The export settings are kept outside the history, as the export sheet commits them:
// their finish keeps the last value and restarts the autosave once, with no entry, and an undo
// never takes them back.
//
// beginLiveEdit takes the values of `key` as they are now (after finishing a live edit of another
// key and flushing pending commits); a step without a begin begins its own key. Anything else
// that changes the project (perform, undo, redo, the heal, a save, a project closed or replaced,
// the application losing the focus) finishes a running edit first (interruptLiveEdit); the
// remaining steps of that interrupted gesture are dropped until its finish or a new begin, so it
// never reapplies a value over what came after.
//
// Threads: main thread only. Owned by the AppState whose open project it edits; it reads and
// writes that project and history in place, and records through AppState::perform.
class AppLiveEdits {
public:
    explicit AppLiveEdits(AppState& state);

    void beginLiveEdit(LiveEditKey key);
    void applyLive(const TimelineClip& clip); // the clip of the same id; a group carries its members
    void applyLive(const CanvasSettings& canvas);
    void applyLive(const CursorEnhancement& cursor);
    void applyLive(const ZoomBlock& zoom); // the block of the same id
    void applyLive(const QList<ZoomBlock>& zooms); // the blocks of the same ids, together
    void applyLive(const KeyDisplaySettings& settings);
    // The camera clips at the layout's pose follow only in a live edit begun with
    // webcamLayout(true); one posed by hand keeps its pose.
    void applyLive(const WebcamLayout& layout);
    void applyLive(const InteractionSoundSettings& settings);
    void applyLive(const ExportSettings& settings);
    // Ends the running live edit; true when it recorded a history entry. A clip is recorded as
    // the "ModifyClip" already shown (with the lane repair of an audio or B-roll clip recorded
    // too; the preview revision stays); the settings and zoom blocks
    // as their Set…/ModifyZoom/BatchModifyZooms command, executed once from the values before
    // the first step (a failure puts those values back and is reported).
    bool finishLiveEdit();
    bool isLiveEditing() const { return m_liveEdit.has_value(); }
    std::optional<LiveEditKey> liveEditKey() const;
    // Records `before` → `after` as one "ModifyClip" (nothing when equal), finishing the clip's
    // live edit (or running one of one step when none runs).
    void finishLiveClipEdit(const TimelineClip& before, const TimelineClip& after);

    // Finishes a running live edit because something else is about to change the project.
    void interruptLiveEdit();
    // The open project is replaced or closed: no step of an interrupted gesture is awaited.
    void forgetInterrupted();
    // The autosave came due: false when no drag runs; otherwise it waits for the drag's end.
    bool deferAutosave();

private:
    // The values a live edit changes, as they were before its first step.
    struct LiveEdit {
        LiveEditKey key;
        bool stepped = false;
        std::optional<TimelineClip> clip;
        std::optional<QList<ModifyClipCommand::MemberPose>> members; // a group's descendants
        qsizetype clipIndex = -1; // where the clip was last found
        std::optional<CanvasSettings> canvas;
        std::optional<CursorEnhancement> cursor;
        std::optional<KeyDisplaySettings> keyDisplay;
        std::optional<WebcamLayout> webcam;
        std::optional<InteractionSoundSettings> sounds;
        std::optional<ExportSettings> exportSettings;
        QList<ZoomBlock> zooms; // in the order of the key's ids, those that exist
        // webcamLayout(true): the camera clips at the layout's pose, which follow it.
        QList<std::pair<QUuid, LayerTransform>> cameraPoses;
    };

    // The running edit of `key`, begun when none is; false when the step is to be dropped.
    bool enterLiveEdit(const LiveEditKey& key);
    bool settleLiveEdit();
    bool recordLiveClip(const LiveEdit& edit);
    bool recordLiveSettings(const LiveEdit& edit);
    qsizetype liveClipIndex(const QUuid& id);
    void showLiveStep();

    AppState& m_state;
    std::optional<VelotrineProject>& m_currentProject; // the state's open project
    CommandStack& m_commandStack; // the state's history
    std::optional<LiveEdit> m_liveEdit;
    std::optional<LiveEditKey> m_interruptedLiveEdit;
    bool m_autosaveDeferred = false; // the autosave came due during a live edit
};

} // namespace velotrine
