#include "Features/Editor/Actions/EditorActionSet.h"

#include "App/AppState.h"
#include "Core/Media/FreezeFrameCapture.h"
#include "Core/Timeline/PlayheadPlacement.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/PlaybackEngine.h"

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
    , m_markers(controller)
    , m_clipboard(controller)
    , m_keyframes(controller)
    , m_zooms(controller)
    , m_pen(controller)
    , m_media(controller)
    , m_cropRoutes(controller)
    , m_background(controller)
    , m_textCommit(controller)
    , m_voiceover(controller, engine)
{
    // The checks of the clip actions, then the media actions' extraction task; a clip with no
    // id is the bin's "no clip to line up with".
    m_clips.setExtractionHandOff(
        [this](const MediaReference& video, const QString& source, bool addToTimeline, const TimelineClip& alignTo) {
            m_media.extractAudioFromVideo(video, source, addToTimeline,
                alignTo.id.isNull() ? std::nullopt : std::optional<TimelineClip>(alignTo));
        });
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

// Bookmarks.
void EditorActionSet::addMarkerAtPlayhead() { m_markers.addMarkerAtPlayhead(); }
void EditorActionSet::addRangeMarkerFromPlayArea() { m_markers.addRangeMarkerFromPlayArea(); }
void EditorActionSet::jumpToAdjacentMarker(int direction) { m_markers.jumpToAdjacentMarker(direction); }

// Copy and paste.
void EditorActionSet::copyTimelineSelection() { m_clipboard.copyTimelineSelection(); }
void EditorActionSet::pasteTimelineClipboard() { m_clipboard.pasteTimelineClipboard(); }
void EditorActionSet::duplicateTimelineSelection() { m_clipboard.duplicateTimelineSelection(); }
void EditorActionSet::pasteClipProperties(ClipPropertyChannels channels, const std::optional<QList<QUuid>>& targetIDs)
{
    m_clipboard.pasteClipProperties(channels, targetIDs);
}

// Keyframes.
void EditorActionSet::addKeyframeAtPlayhead() { m_keyframes.addKeyframeAtPlayhead(); }
void EditorActionSet::selectKeyframe(const QUuid& clipID, const QUuid& keyID, bool additive)
{
    m_keyframes.selectKeyframe(clipID, keyID, additive);
}
void EditorActionSet::liveKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times)
{
    m_keyframes.liveKeyframeTimes(clipID, times);
}
void EditorActionSet::commitKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times)
{
    m_keyframes.commitKeyframeTimes(clipID, times);
}

// Zoom blocks.
void EditorActionSet::addZoom(std::optional<double> at, std::optional<double> targetX, std::optional<double> targetY)
{
    m_zooms.addZoom(at, targetX, targetY);
}
void EditorActionSet::modifyZooms(const QList<ZoomBlock>& zooms) { m_zooms.modifyZooms(zooms); }
void EditorActionSet::zoomCanvasOrTimeline(bool zoomIn) { m_zooms.zoomCanvasOrTimeline(zoomIn); }

// Pen paths and shapes.
void EditorActionSet::finishPenStroke(bool closePath) { m_pen.finishPenStroke(closePath); }
bool EditorActionSet::deleteSelectedPathPoint() { return m_pen.deleteSelectedPathPoint(); }
bool EditorActionSet::canBooleanSelectedShapes() const { return m_pen.canBooleanSelectedShapes(); }
bool EditorActionSet::canUseSelectedAsMask() const { return m_pen.canUseSelectedAsMask(); }
void EditorActionSet::applyShapeBoolean(ShapeBooleanOp op) { m_pen.applyShapeBoolean(op); }
void EditorActionSet::applyUseAsMask() { m_pen.applyUseAsMask(); }

// Media onto the timeline.
void EditorActionSet::importMediaFromFinder(const QStringList& paths, bool placeOnTimeline,
    std::optional<TrackKind> track, std::optional<std::int64_t> layerIndex, std::optional<double> at,
    std::optional<double> canvasCenterX, std::optional<double> canvasCenterY)
{
    m_media.importMediaFromFinder(paths, placeOnTimeline, track, layerIndex, at, canvasCenterX, canvasCenterY);
}
void EditorActionSet::placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
    std::optional<std::int64_t> layerIndex, std::optional<double> at, std::optional<double> canvasCenterX,
    std::optional<double> canvasCenterY)
{
    m_media.placeMediaOnTimeline(
        mediaIDs, track, layerIndex, at.value_or(m_controller.state().playhead), canvasCenterX, canvasCenterY);
}
void EditorActionSet::placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double canvasX, double canvasY)
{
    m_media.placeMediaOnCanvas(mediaIDs, canvasX, canvasY);
}
void EditorActionSet::backfillAllMediaDimensionsIfNeeded()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    const QList<QUuid> missing = mediaMissingDimensions(*project);
    if (!missing.isEmpty())
        backfillMediaDimensions(missing);
}
void EditorActionSet::backfillMediaDimensions(const QList<QUuid>& mediaIDs)
{
    m_media.backfillMediaDimensions(mediaIDs);
}

QList<QUuid> EditorActionSet::mediaMissingDimensions(const VelotrineProject& project)
{
    QList<QUuid> missing;
    for (const MediaReference& media : project.media)
        if (!media.width || !media.height || *media.width < 2 || *media.height < 2 || !media.duration)
            missing.append(media.id);
    return missing;
}

// Canvas background.
void EditorActionSet::pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind kind)
{
    m_background.pickCanvasBackgroundMedia(kind);
}
void EditorActionSet::importCanvasBackground(const QString& file, MediaImportService::Kind expectedKind)
{
    m_background.importCanvasBackground(file, expectedKind);
}
void EditorActionSet::useCurrentDesktopWallpaper() { m_background.useCurrentDesktopWallpaper(); }

// Crop routes.
std::optional<QUuid> EditorActionSet::layerCropTarget() const
{
    if (const std::optional<TimelineClip> clip = m_cropRoutes.layerCropTargetClip())
        return clip->id;
    return std::nullopt;
}
void EditorActionSet::applyCropRecordingToActiveMainClips(const QRectF& rect, double cropPixelAspect)
{
    m_cropRoutes.applyCropRecordingToActiveMainClips(rect, cropPixelAspect);
}

// Text commits and narration.
void EditorActionSet::commitTextClipEdit(const TimelineClip& from, const TimelineClip& to)
{
    m_textCommit.commitTextClipEdit(from, to);
}
void EditorActionSet::toggleVoiceoverRecord() { m_voiceover.toggleVoiceoverRecord(); }
void EditorActionSet::finishVoiceoverRecording() { m_media.finishVoiceoverRecording(); }

} // namespace velotrine
