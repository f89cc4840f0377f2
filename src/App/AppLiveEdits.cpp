#include "App/AppLiveEdits.h"

#include "App/AppState.h"
#include "Core/Commands/BatchModifyZoomsCommand.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/SetCursorCommand.h"
#include "Core/Commands/SetInteractionSoundsCommand.h"
#include "Core/Commands/SetKeyDisplayCommand.h"
#include "Core/Commands/SetWebcamLayoutCommand.h"
#include "Core/Models/CompoundLayer.h"

#include <algorithm>
#include <utility>

namespace velotrine {

namespace {

qsizetype indexOfLiveClip(const QList<TimelineClip>& clips, const QUuid& id)
{
    const auto found
        = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == id; });
    return found == clips.cend() ? -1 : qsizetype(found - clips.cbegin());
}

const ZoomBlock* findLiveZoom(const QList<ZoomBlock>& zooms, const QUuid& id)
{
    const auto found = std::find_if(zooms.cbegin(), zooms.cend(), [&](const ZoomBlock& zoom) { return zoom.id == id; });
    return found == zooms.cend() ? nullptr : &*found;
}

// Writes `zoom` over the block of its id; true when that changed something. Only a block
// that differs is written, so an unchanged step never detaches the shared list.
bool writeLiveZoom(QList<ZoomBlock>& zooms, const ZoomBlock& zoom)
{
    for (qsizetype i = 0; i < zooms.size(); ++i) {
        if (zooms.at(i).id != zoom.id)
            continue;
        if (zooms.at(i) == zoom)
            return false;
        zooms[i] = zoom;
        return true;
    }
    return false;
}

double liveCanvasAspect(const VelotrineProject& project)
{
    return double(std::max<std::int64_t>(project.canvas.width, 1))
        / double(std::max<std::int64_t>(project.canvas.height, 1));
}

template <typename T> bool writeLiveValue(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

AppLiveEdits::AppLiveEdits(AppState& state)
    : m_state(state)
    , m_currentProject(state.m_currentProject)
    , m_commandStack(state.m_commandStack)
{
}

bool AppLiveEdits::deferAutosave()
{
    if (!m_liveEdit)
        return false;
    m_autosaveDeferred = true;
    return true;
}

void AppLiveEdits::forgetInterrupted() { m_interruptedLiveEdit.reset(); }

std::optional<LiveEditKey> AppLiveEdits::liveEditKey() const
{
    if (!m_liveEdit)
        return std::nullopt;
    return m_liveEdit->key;
}

void AppLiveEdits::beginLiveEdit(LiveEditKey key)
{
    m_interruptedLiveEdit.reset();
    if (!m_currentProject)
        return;
    if (m_liveEdit && m_liveEdit->key == key)
        return;
    // A step for a clip or zoom block that is not there changes nothing, the running edit
    // included.
    const VelotrineProject& open = *m_currentProject;
    if (key.kind == LiveEditKey::Kind::clip && indexOfLiveClip(open.timeline.clips, key.clipID) < 0)
        return;
    if (key.kind == LiveEditKey::Kind::zooms
        && std::none_of(key.zoomIDs.cbegin(), key.zoomIDs.cend(),
            [&](const QUuid& id) { return findLiveZoom(open.timeline.zooms, id) != nullptr; }))
        return;
    if (m_liveEdit)
        settleLiveEdit();
    m_state.flushPendingEdits();
    if (!m_currentProject)
        return;
    const VelotrineProject& project = *m_currentProject;
    LiveEdit edit;
    edit.key = key;
    switch (key.kind) {
    case LiveEditKey::Kind::clip: {
        edit.clipIndex = indexOfLiveClip(project.timeline.clips, key.clipID);
        if (edit.clipIndex < 0)
            return;
        edit.clip = project.timeline.clips.at(edit.clipIndex);
        if (edit.clip->kind == ClipKind::group)
            edit.members = ModifyClipCommand::memberPoses(key.clipID, project.timeline.clips);
        break;
    }
    case LiveEditKey::Kind::canvas:
        edit.canvas = project.canvas;
        break;
    case LiveEditKey::Kind::cursor:
        edit.cursor = project.cursor;
        break;
    case LiveEditKey::Kind::zooms:
        for (const QUuid& id : std::as_const(key.zoomIDs))
            if (const ZoomBlock* zoom = findLiveZoom(project.timeline.zooms, id))
                edit.zooms.append(*zoom);
        if (edit.zooms.isEmpty())
            return;
        break;
    case LiveEditKey::Kind::keyDisplay:
        edit.keyDisplay = project.keyDisplay;
        break;
    case LiveEditKey::Kind::webcamLayout:
        edit.webcam = project.webcam;
        if (key.applyToCameraClips) {
            // Only the clips at the layout's pose follow the drag; one posed by hand stays.
            const LayerTransform pose = project.webcam.transform(liveCanvasAspect(project));
            for (const TimelineClip& clip : project.timeline.clips)
                if (clip.track == TrackKind::camera && clip.transform == pose)
                    edit.cameraPoses.append({ clip.id, clip.transform });
        }
        break;
    case LiveEditKey::Kind::interactionSounds:
        edit.sounds = project.interactionSounds;
        break;
    case LiveEditKey::Kind::exportSettings:
        edit.exportSettings = project.exportSettings;
        break;
    }
    m_liveEdit = std::move(edit);
}

bool AppLiveEdits::enterLiveEdit(const LiveEditKey& key)
{
    if (!m_currentProject)
        return false;
    if (m_interruptedLiveEdit) {
        if (*m_interruptedLiveEdit == key)
            return false;
        m_interruptedLiveEdit.reset();
    }
    if (!m_liveEdit || !(m_liveEdit->key == key))
        beginLiveEdit(key);
    return m_liveEdit.has_value();
}

void AppLiveEdits::showLiveStep()
{
    m_liveEdit->stepped = true;
    emit m_state.currentProjectChanged();
}

qsizetype AppLiveEdits::liveClipIndex(const QUuid& id)
{
    const QList<TimelineClip>& clips = std::as_const(m_currentProject->timeline.clips);
    const qsizetype hint = m_liveEdit->clipIndex;
    if (hint >= 0 && hint < clips.size() && clips.at(hint).id == id)
        return hint;
    m_liveEdit->clipIndex = indexOfLiveClip(clips, id);
    return m_liveEdit->clipIndex;
}

void AppLiveEdits::applyLive(const TimelineClip& clip)
{
    if (!enterLiveEdit(LiveEditKey::clip(clip.id)))
        return;
    const qsizetype index = liveClipIndex(clip.id);
    if (index < 0)
        return;
    const TimelineClip& shown = std::as_const(m_currentProject->timeline.clips).at(index);
    if (shown == clip)
        return;
    if (shown.kind == ClipKind::group || clip.kind == ClipKind::group) {
        if (!m_liveEdit->members)
            m_liveEdit->members = ModifyClipCommand::memberPoses(clip.id, m_currentProject->timeline.clips);
        const TimelineClip stored = shown;
        CompoundLayer::cascadeTransform(stored, clip, *m_currentProject);
    }
    // In place: the list detaches at most once per drag, never a copy of it per step.
    m_currentProject->timeline.clips[index] = clip;
    showLiveStep();
}

void AppLiveEdits::applyLive(const CanvasSettings& canvas)
{
    if (enterLiveEdit(LiveEditKey::canvas()) && writeLiveValue(m_currentProject->canvas, canvas))
        showLiveStep();
}

void AppLiveEdits::applyLive(const CursorEnhancement& cursor)
{
    if (enterLiveEdit(LiveEditKey::cursor()) && writeLiveValue(m_currentProject->cursor, cursor))
        showLiveStep();
}

void AppLiveEdits::applyLive(const KeyDisplaySettings& settings)
{
    if (enterLiveEdit(LiveEditKey::keyDisplay()) && writeLiveValue(m_currentProject->keyDisplay, settings))
        showLiveStep();
}

void AppLiveEdits::applyLive(const InteractionSoundSettings& settings)
{
    if (enterLiveEdit(LiveEditKey::interactionSounds())
        && writeLiveValue(m_currentProject->interactionSounds, settings))
        showLiveStep();
}

void AppLiveEdits::applyLive(const ExportSettings& settings)
{
    if (enterLiveEdit(LiveEditKey::exportSettings()) && writeLiveValue(m_currentProject->exportSettings, settings))
        showLiveStep();
}

void AppLiveEdits::applyLive(const WebcamLayout& layout)
{
    const bool cameraClips
        = m_liveEdit && m_liveEdit->key.kind == LiveEditKey::Kind::webcamLayout && m_liveEdit->key.applyToCameraClips;
    if (!enterLiveEdit(LiveEditKey::webcamLayout(cameraClips)))
        return;
    bool changed = writeLiveValue(m_currentProject->webcam, layout);
    if (cameraClips) {
        const LayerTransform pose = layout.transform(liveCanvasAspect(*m_currentProject));
        QList<TimelineClip>& clips = m_currentProject->timeline.clips;
        for (const auto& [id, transform] : std::as_const(m_liveEdit->cameraPoses)) {
            const qsizetype i = indexOfLiveClip(clips, id);
            if (i >= 0 && !(std::as_const(clips).at(i).transform == pose)) {
                clips[i].transform = pose;
                changed = true;
            }
        }
    }
    if (changed)
        showLiveStep();
}

void AppLiveEdits::applyLive(const ZoomBlock& zoom)
{
    const bool inRunningEdit
        = m_liveEdit && m_liveEdit->key.kind == LiveEditKey::Kind::zooms && m_liveEdit->key.zoomIDs.contains(zoom.id);
    if (!enterLiveEdit(inRunningEdit ? m_liveEdit->key : LiveEditKey::zooms({ zoom.id })))
        return;
    if (writeLiveZoom(m_currentProject->timeline.zooms, zoom))
        showLiveStep();
}

void AppLiveEdits::applyLive(const QList<ZoomBlock>& zooms)
{
    QList<QUuid> ids;
    for (const ZoomBlock& zoom : zooms)
        ids.append(zoom.id);
    const bool inRunningEdit = m_liveEdit && m_liveEdit->key.kind == LiveEditKey::Kind::zooms
        && std::all_of(ids.cbegin(), ids.cend(), [&](const QUuid& id) { return m_liveEdit->key.zoomIDs.contains(id); });
    if (!enterLiveEdit(inRunningEdit ? m_liveEdit->key : LiveEditKey::zooms(ids)))
        return;
    bool changed = false;
    for (const ZoomBlock& zoom : zooms)
        changed = writeLiveZoom(m_currentProject->timeline.zooms, zoom) || changed;
    if (changed)
        showLiveStep();
}

bool AppLiveEdits::finishLiveEdit()
{
    m_interruptedLiveEdit.reset();
    return settleLiveEdit();
}

void AppLiveEdits::interruptLiveEdit()
{
    if (!m_liveEdit)
        return;
    const LiveEditKey key = m_liveEdit->key;
    settleLiveEdit();
    m_interruptedLiveEdit = key;
}

bool AppLiveEdits::settleLiveEdit()
{
    if (!m_liveEdit)
        return false;
    const LiveEdit edit = std::move(*m_liveEdit);
    m_liveEdit.reset();
    bool recorded = false;
    if (m_currentProject && edit.stepped)
        recorded = edit.key.kind == LiveEditKey::Kind::clip ? recordLiveClip(edit) : recordLiveSettings(edit);
    if (std::exchange(m_autosaveDeferred, false) && m_currentProject && !m_state.isAutosavePending())
        m_state.scheduleAutosave();
    return recorded;
}

bool AppLiveEdits::recordLiveClip(const LiveEdit& edit)
{
    const qsizetype index = indexOfLiveClip(m_currentProject->timeline.clips, edit.key.clipID);
    if (index < 0 || !edit.clip)
        return false;
    const TimelineClip& after = std::as_const(m_currentProject->timeline.clips).at(index);
    if (after == *edit.clip) {
        // Back where it began: the members go back exactly too, and nothing is recorded.
        if (edit.members) {
            QList<TimelineClip>& clips = m_currentProject->timeline.clips;
            for (const ModifyClipCommand::MemberPose& pose : *edit.members) {
                const qsizetype member = indexOfLiveClip(clips, pose.id);
                if (member >= 0
                    && (clips.at(member).start != pose.start || !(clips.at(member).transform == pose.transform))) {
                    clips[member].start = pose.start;
                    clips[member].transform = pose.transform;
                    emit m_state.currentProjectChanged();
                }
            }
        }
        return false;
    }
    VelotrineProject copy = *m_currentProject;
    const TimelineClip finished = after;
    // Recorded, not executed: the stack runs the live drag's lane repair (only for the tracks
    // whose clips stack) and keeps what it moved, so one undo puts a neighbour it pushed back
    // too.
    m_commandStack.recordAlreadyApplied(
        std::make_shared<ModifyClipCommand>(finished, *edit.clip, edit.members, ModifyClipCommand::Origin::liveDrag),
        copy);
    // Known to differ (an entry was just recorded): stored without the whole-project comparison.
    // The preview has followed every step and follows this change: the revision stays.
    m_currentProject = std::move(copy);
    emit m_state.currentProjectChanged();
    m_state.scheduleAutosave();
    return true;
}

bool AppLiveEdits::recordLiveSettings(const LiveEdit& edit)
{
    VelotrineProject& live = *m_currentProject;
    std::shared_ptr<EditorCommand> command;
    switch (edit.key.kind) {
    case LiveEditKey::Kind::clip:
        return false;
    case LiveEditKey::Kind::exportSettings:
        // Outside the history: the last value stays, saved once, as a commit of the sheet is.
        if (!(live.exportSettings == *edit.exportSettings))
            m_state.scheduleAutosave();
        return false;
    case LiveEditKey::Kind::canvas:
        if (!(live.canvas == *edit.canvas))
            command = std::make_shared<SetCanvasCommand>(live.canvas, *edit.canvas);
        live.canvas = *edit.canvas;
        break;
    case LiveEditKey::Kind::cursor:
        if (!(live.cursor == *edit.cursor))
            command = std::make_shared<SetCursorCommand>(live.cursor, *edit.cursor);
        live.cursor = *edit.cursor;
        break;
    case LiveEditKey::Kind::keyDisplay:
        if (!(live.keyDisplay == *edit.keyDisplay))
            command = std::make_shared<SetKeyDisplayCommand>(live.keyDisplay, *edit.keyDisplay);
        live.keyDisplay = *edit.keyDisplay;
        break;
    case LiveEditKey::Kind::interactionSounds:
        if (!(live.interactionSounds == *edit.sounds))
            command = std::make_shared<SetInteractionSoundsCommand>(live.interactionSounds, *edit.sounds);
        live.interactionSounds = *edit.sounds;
        break;
    case LiveEditKey::Kind::webcamLayout: {
        if (!(live.webcam == *edit.webcam))
            command = std::make_shared<SetWebcamLayoutCommand>(live.webcam, edit.key.applyToCameraClips, *edit.webcam);
        live.webcam = *edit.webcam;
        QList<TimelineClip>& clips = live.timeline.clips;
        for (const auto& [id, transform] : edit.cameraPoses) {
            const qsizetype i = indexOfLiveClip(clips, id);
            if (i >= 0 && !(clips.at(i).transform == transform))
                clips[i].transform = transform;
        }
        break;
    }
    case LiveEditKey::Kind::zooms: {
        QList<ZoomBlock> finals;
        QList<ZoomBlock> previous;
        for (const ZoomBlock& before : edit.zooms) {
            const ZoomBlock* now = findLiveZoom(live.timeline.zooms, before.id);
            if (!now || *now == before)
                continue;
            finals.append(*now);
            previous.append(before);
        }
        for (const ZoomBlock& before : edit.zooms)
            writeLiveZoom(live.timeline.zooms, before);
        if (finals.size() == 1 && edit.zooms.size() == 1)
            command = std::make_shared<ModifyZoomCommand>(finals.first(), previous.first());
        else if (!finals.isEmpty())
            command = std::make_shared<BatchModifyZoomsCommand>(finals, previous);
        break;
    }
    }
    // The values are back as they were before the first step; the command takes them from
    // there once, with its repairs, and undo returns exactly to them.
    if (!command) {
        emit m_state.currentProjectChanged();
        return false;
    }
    if (m_state.perform(command))
        return true;
    emit m_state.currentProjectChanged();
    return false;
}

void AppLiveEdits::finishLiveClipEdit(const TimelineClip& before, const TimelineClip& after)
{
    if (!m_currentProject)
        return;
    const LiveEditKey key = LiveEditKey::clip(after.id);
    if (m_interruptedLiveEdit && *m_interruptedLiveEdit == key) {
        // Already finished when something else came first; its end adds nothing.
        m_interruptedLiveEdit.reset();
        return;
    }
    m_interruptedLiveEdit.reset();
    if (!enterLiveEdit(key))
        return;
    // The caller's start of the gesture is what undo restores.
    m_liveEdit->clip = before;
    if (before.kind == ClipKind::group && !m_liveEdit->members)
        m_liveEdit->members = ModifyClipCommand::memberPoses(after.id, m_currentProject->timeline.clips);
    applyLive(after);
    m_liveEdit->stepped = true;
    finishLiveEdit();
}

} // namespace velotrine
