#include "Features/Editor/Actions/EditorActionSet.h"

#include "App/AppState.h"
#include "Core/Media/FreezeFrameCapture.h"
#include "Core/Timeline/PlayheadPlacement.h"
#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Shell/EditorController.h"

#include <cmath>

namespace velotrine {

EditorActionSet::EditorActionSet(EditorController& controller, PlaybackEngine& engine)
    : m_controller(controller)
    , m_transport(controller, engine)
    , m_cut(controller)
    , m_clips(controller)
    , m_compound(controller)
    , m_keyboard(controller)
    , m_timeline(controller, m_cut)
    , m_textCommit(controller)
    , m_voiceover(controller, engine)
{
}

// Transport.
void EditorActionSet::togglePlayback() { m_transport.togglePlayback(); }
void EditorActionSet::pausePlaybackNow() { m_transport.pausePlaybackNow(); }
void EditorActionSet::jumpToPlaybackStart() { m_transport.jumpToPlaybackStart(); }
void EditorActionSet::jumpToPlaybackEnd() { m_transport.jumpToPlaybackEnd(); }
void EditorActionSet::nudgePlayhead(double seconds) { m_transport.nudgePlayhead(seconds); }
void EditorActionSet::setPlayAreaIn() { m_transport.setPlayAreaIn(); }
void EditorActionSet::setPlayAreaOut() { m_transport.setPlayAreaOut(); }

void EditorActionSet::snapParkedPlayhead()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const EditorState& state = m_controller.state();
    if (state.isPlaying || !project)
        return;
    const std::optional<QUuid> room = state.editingCompoundID();
    double lower = 0;
    double upper = project->timeline.duration().seconds;
    if (room)
        for (const TimelineClip& clip : project->timeline.clips)
            if (clip.id == *room) {
                lower = clip.start.seconds;
                upper = lower + clip.duration.seconds;
                break;
            }
    const QList<PlayheadPlacement::Range> ranges
        = PlayheadPlacement::ranges(project->timeline.clipsInScope(room), project->timeline);
    const double target = PlayheadPlacement::resolve(state.playhead, ranges, lower, upper, state.timelineZoom);
    if (std::abs(target - state.playhead) > 0.0005) {
        m_controller.setPlayhead(target);
        m_controller.playbackHooks().reanchorPlayheadClock(target);
    }
}

// Cutting.
void EditorActionSet::splitSelected() { m_cut.splitSelected(); }
void EditorActionSet::deleteSelected() { m_cut.deleteSelected(); }
void EditorActionSet::rippleDeleteSelected() { m_cut.rippleDeleteSelected(); }
void EditorActionSet::deleteBeforePlayhead() { m_cut.deleteBeforePlayhead(); }
void EditorActionSet::deleteAfterPlayhead() { m_cut.deleteAfterPlayhead(); }
void EditorActionSet::closeGapsNow() { m_cut.closeGapsNow(); }

// The timeline panel.
void EditorActionSet::trimClips(const QList<BatchTrimClipsCommand::Item>& items) { m_timeline.trimClips(items); }
void EditorActionSet::trimClip(const QUuid& clipID, double start, double duration, std::optional<bool> ripple)
{
    m_timeline.trimClip(clipID, start, duration, ripple);
}
void EditorActionSet::moveClips(const QList<MoveClipsCommand::Item>& items) { m_timeline.moveClips(items); }
void EditorActionSet::muteLane(const TimelineLane& lane, bool muted) { m_timeline.muteLane(lane, muted); }
void EditorActionSet::hideLane(const TimelineLane& lane, bool hidden) { m_timeline.hideLane(lane, hidden); }
void EditorActionSet::deleteLane(const TimelineLane& lane) { m_timeline.deleteLane(lane); }
void EditorActionSet::addTitleAtPlayhead(AddTextClipCommand::Role role) { m_timeline.addTitleAtPlayhead(role); }
void EditorActionSet::addImageOverlayAtPlayhead() { m_timeline.addImageOverlayAtPlayhead(); }

// Keys.
void EditorActionSet::nudgeTimelineSelection(double seconds) { m_keyboard.nudgeTimelineSelection(seconds); }
void EditorActionSet::swapSelectedClipOrder(int direction) { m_keyboard.swapSelectedClipOrder(direction); }
void EditorActionSet::selectAllTimelineItems() { m_keyboard.selectAllTimelineItems(); }
bool EditorActionSet::hasMovableTimelineSelection() const { return m_keyboard.hasMovableTimelineSelection(); }
bool EditorActionSet::hasCanvasNudgeableSelection() const { return m_keyboard.hasCanvasNudgeableSelection(); }
void EditorActionSet::nudgeCanvasSelection(double dx, double dy) { m_keyboard.nudgeCanvasSelection(dx, dy); }
bool EditorActionSet::handleEscapeShortcut() { return m_keyboard.handleEscapeShortcut(); }

// Clip operations.
void EditorActionSet::setClipSpeeds(const QList<QUuid>& clipIDs, double speed)
{
    m_clips.setClipSpeeds(clipIDs, speed);
}
void EditorActionSet::reverseClips(const QList<QUuid>& clipIDs) { m_clips.reverseClips(clipIDs); }
void EditorActionSet::reverseSelectedClips() { m_clips.reverseSelectedClips(); }
void EditorActionSet::flipClips(LayerFlipAxis axis, const QList<QUuid>& clipIDs) { m_clips.flipClips(axis, clipIDs); }
bool EditorActionSet::canFlipSelectedLayers() const { return m_clips.canFlipSelectedLayers(); }
void EditorActionSet::flipSelectedClips(LayerFlipAxis axis) { m_clips.flipSelectedClips(axis); }
void EditorActionSet::freezeFrame() { m_clips.freezeFrame(); }
void EditorActionSet::extractAudioFromVideo(
    const MediaReference& media, bool addToTimeline, const TimelineClip& alignTo)
{
    m_clips.extractAudioFromVideo(media, addToTimeline, alignTo);
}
void EditorActionSet::extractAudioFromSelectedVideo(bool addToTimeline)
{
    m_clips.extractAudioFromSelectedVideo(addToTimeline);
}

// Groups, links and rooms.
void EditorActionSet::groupSelectedLayers() { m_compound.groupSelectedLayers(); }
void EditorActionSet::ungroupSelectedLayers() { m_compound.ungroupSelectedLayers(); }
void EditorActionSet::linkSelectedClips() { m_compound.linkSelectedClips(); }
void EditorActionSet::unlinkSelectedClips() { m_compound.unlinkSelectedClips(); }
bool EditorActionSet::canGroupSelectedLayers() const { return m_compound.canGroupSelectedLayers(); }
bool EditorActionSet::canUngroupSelectedLayers() const { return m_compound.canUngroupSelectedLayers(); }
bool EditorActionSet::canLinkSelectedClips() const { return m_compound.canLinkSelectedClips(); }
bool EditorActionSet::canUnlinkSelectedClips() const { return m_compound.canUnlinkSelectedClips(); }
void EditorActionSet::exitCompoundRoom() { m_transport.exitCompoundRoom(); }
void EditorActionSet::openCompound(const QUuid& groupID) { m_transport.openCompound(groupID); }
void EditorActionSet::selectCompoundPath(const std::optional<QUuid>& groupID)
{
    m_transport.selectCompoundPath(groupID);
}
void EditorActionSet::attachNewClipToOpenCompound(const QUuid& clipID)
{
    m_compound.attachNewClipToOpenCompound(clipID);
}

// Text commits and narration.
void EditorActionSet::commitTextClipEdit(const TimelineClip& from, const TimelineClip& to)
{
    m_textCommit.commitTextClipEdit(from, to);
}
void EditorActionSet::toggleVoiceoverRecord() { m_voiceover.toggleVoiceoverRecord(); }

void EditorActionSet::backfillAllMediaDimensionsIfNeeded()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    const QList<QUuid> missing = mediaMissingDimensions(*project);
    if (!missing.isEmpty())
        backfillMediaDimensions(missing);
}

QList<QUuid> EditorActionSet::mediaMissingDimensions(const VelotrineProject& project)
{
    QList<QUuid> missing;
    for (const MediaReference& media : project.media)
        if (!media.width || !media.height || *media.width < 2 || *media.height < 2 || !media.duration)
            missing.append(media.id);
    return missing;
}

// ---------------------------------------------------------------------------------------
// Written by other work; until then they do nothing and answer no.
//
// Bookmarks, copy and paste, keyframes, zoom blocks and pen paths:
void EditorActionSet::jumpToAdjacentMarker(int) { }
void EditorActionSet::addMarkerAtPlayhead() { }
void EditorActionSet::addRangeMarkerFromPlayArea() { }
void EditorActionSet::copyTimelineSelection() { }
void EditorActionSet::pasteTimelineClipboard() { }
void EditorActionSet::duplicateTimelineSelection() { }
void EditorActionSet::pasteClipProperties(ClipPropertyChannels, const std::optional<QList<QUuid>>&) { }
void EditorActionSet::addKeyframeAtPlayhead() { }
void EditorActionSet::selectKeyframe(const QUuid&, const QUuid&, bool) { }
void EditorActionSet::liveKeyframeTimes(const QUuid&, const QHash<QUuid, double>&) { }
void EditorActionSet::commitKeyframeTimes(const QUuid&, const QHash<QUuid, double>&) { }
void EditorActionSet::addZoom(double, std::optional<double>, std::optional<double>) { }
void EditorActionSet::modifyZooms(const QList<ZoomBlock>&) { }
void EditorActionSet::zoomCanvasOrTimeline(bool) { }
void EditorActionSet::finishPenStroke(bool) { }
bool EditorActionSet::deleteSelectedPathPoint() { return false; }
// The preview toolbar (crop routes):
std::optional<QUuid> EditorActionSet::layerCropTarget() const { return std::nullopt; }
void EditorActionSet::applyCropRecordingToActiveMainClips(const QRectF&, double) { }
// Bringing media onto the timeline (placing, importing, extraction, narration):
void EditorActionSet::importMediaFromFinder(const QStringList&, bool, std::optional<TrackKind>,
    std::optional<std::int64_t>, std::optional<double>, std::optional<double>, std::optional<double>)
{
}
void EditorActionSet::placeMediaOnCanvas(const QList<QUuid>&, double, double) { }
void EditorActionSet::placeMediaOnTimeline(
    const QList<QUuid>&, std::optional<TrackKind>, std::optional<std::int64_t>, std::optional<double>)
{
}
void EditorActionSet::backfillMediaDimensions(const QList<QUuid>&) { }
void EditorActionSet::finishVoiceoverRecording() { }

} // namespace velotrine
