#pragma once

#include "Features/Editor/Actions/CanvasBackgroundActions.h"
#include "Features/Editor/Actions/ClipOperationActions.h"
#include "Features/Editor/Actions/ClipboardActions.h"
#include "Features/Editor/Actions/CompoundActions.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Actions/CutActions.h"
#include "Features/Editor/Actions/EditorMediaActions.h"
#include "Features/Editor/Actions/EditorTransportActions.h"
#include "Features/Editor/Actions/KeyboardActions.h"
#include "Features/Editor/Actions/KeyframeActions.h"
#include "Features/Editor/Actions/MarkerActions.h"
#include "Features/Editor/Actions/PenShapeActions.h"
#include "Features/Editor/Actions/TextCommitActions.h"
#include "Features/Editor/Actions/TimelineActions.h"
#include "Features/Editor/Actions/VoiceoverRecordActions.h"
#include "Features/Editor/Actions/ZoomActions.h"
#include "Features/Editor/Shell/EditorActions.h"

namespace velotrine {

class EditorController;
class PlaybackEngine;
struct VelotrineProject;

// The editor's one home of its actions: each builds its command for AppState::perform
// (which reports a refusal) and changes the editor's state through the controller. It
// forwards to one collaborator per concern. Main thread.
class EditorActionSet final : public EditorActions {
public:
    // `engine` (and its clock) outlive the actions.
    EditorActionSet(EditorController& controller, PlaybackEngine& engine);
    // Over the application's shared playback engine.

    ClipOperationActions& clipOperations() { return m_clips; }
    KeyframeActions& keyframes() { return m_keyframes; }
    EditorMediaActions& media() { return m_media; }
    CropRouteActions& cropRoutes() { return m_cropRoutes; }
    CanvasBackgroundActions& canvasBackground() { return m_background; }

    void togglePlayback() override;
    void pausePlaybackNow() override;
    void jumpToPlaybackStart() override;
    void jumpToPlaybackEnd() override;
    void nudgePlayhead(double seconds) override;
    void setPlayAreaIn() override;
    void setPlayAreaOut() override;
    void snapParkedPlayhead() override;
    void jumpToAdjacentMarker(int direction) override;

    void splitSelected() override;
    void deleteSelected() override;
    void rippleDeleteSelected() override;
    void deleteBeforePlayhead() override;
    void deleteAfterPlayhead() override;
    void closeGapsNow() override;
    void trimClips(const QList<BatchTrimClipsCommand::Item>& items) override;
    void trimClip(const QUuid& clipID, double start, double duration, std::optional<bool> ripple) override;
    void moveClips(const QList<MoveClipsCommand::Item>& items) override;
    void nudgeTimelineSelection(double seconds) override;
    void swapSelectedClipOrder(int direction) override;
    void selectAllTimelineItems() override;
    bool hasMovableTimelineSelection() const override;

    void setClipSpeeds(const QList<QUuid>& clipIDs, double speed) override;
    void reverseClips(const QList<QUuid>& clipIDs) override;
    void reverseSelectedClips() override;
    void flipClips(LayerFlipAxis axis, const QList<QUuid>& clipIDs) override;
    bool canFlipSelectedLayers() const override;
    void flipSelectedClips(LayerFlipAxis axis) override;
    void freezeFrame() override;
    void extractAudioFromVideo(const MediaReference& media, bool addToTimeline, const TimelineClip& alignTo) override;
    void extractAudioFromSelectedVideo(bool addToTimeline) override;
    void pasteClipProperties(ClipPropertyChannels channels, const std::optional<QList<QUuid>>& targetIDs) override;
    void applyCropRecordingToActiveMainClips(const QRectF& rect, double cropPixelAspect) override;
    std::optional<QUuid> layerCropTarget() const override;

    void copyTimelineSelection() override;
    void pasteTimelineClipboard() override;
    void duplicateTimelineSelection() override;

    void groupSelectedLayers() override;
    void ungroupSelectedLayers() override;
    void linkSelectedClips() override;
    void unlinkSelectedClips() override;
    bool canGroupSelectedLayers() const override;
    bool canUngroupSelectedLayers() const override;
    bool canLinkSelectedClips() const override;
    bool canUnlinkSelectedClips() const override;
    void exitCompoundRoom() override;
    void openCompound(const QUuid& groupID) override;
    void selectCompoundPath(const std::optional<QUuid>& groupID) override;
    void attachNewClipToOpenCompound(const QUuid& clipID) override;

    void addKeyframeAtPlayhead() override;
    void selectKeyframe(const QUuid& clipID, const QUuid& keyID, bool additive) override;
    void liveKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times) override;
    void commitKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times) override;

    void addZoom(std::optional<double> at, std::optional<double> targetX, std::optional<double> targetY) override;
    void modifyZooms(const QList<ZoomBlock>& zooms) override;
    void zoomCanvasOrTimeline(bool zoomIn) override;

    void muteLane(const TimelineLane& lane, bool muted) override;
    void hideLane(const TimelineLane& lane, bool hidden) override;
    void deleteLane(const TimelineLane& lane) override;

    void addTitleAtPlayhead(AddTextClipCommand::Role role) override;
    void addImageOverlayAtPlayhead() override;
    void addMarkerAtPlayhead() override;
    void addRangeMarkerFromPlayArea() override;
    void importMediaFromFinder(const QStringList& paths, bool placeOnTimeline, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at, std::optional<double> canvasCenterX,
        std::optional<double> canvasCenterY) override;
    void placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double canvasX, double canvasY) override;
    void placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at, std::optional<double> canvasCenterX,
        std::optional<double> canvasCenterY) override;
    void backfillAllMediaDimensionsIfNeeded() override;
    void backfillMediaDimensions(const QList<QUuid>& mediaIDs) override;
    // In stored order, the media whose width or height is missing or below 2, or whose
    // duration is missing.
    static QList<QUuid> mediaMissingDimensions(const VelotrineProject& project);

    void pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind kind) override;
    void importCanvasBackground(const QString& file, MediaImportService::Kind expectedKind) override;
    void useCurrentDesktopWallpaper() override;
    bool hasCanvasNudgeableSelection() const override;
    void nudgeCanvasSelection(double dx, double dy) override;
    void finishPenStroke(bool closePath) override;
    bool deleteSelectedPathPoint() override;
    bool canBooleanSelectedShapes() const override;
    bool canUseSelectedAsMask() const override;
    void applyShapeBoolean(ShapeBooleanOp op) override;
    void applyUseAsMask() override;

    bool handleEscapeShortcut() override;
    void toggleVoiceoverRecord() override;
    void commitTextClipEdit(const TimelineClip& from, const TimelineClip& to) override;
    void finishVoiceoverRecording() override;

private:
    EditorController& m_controller;
    EditorTransportActions m_transport;
    CutActions m_cut;
    ClipOperationActions m_clips;
    CompoundActions m_compound;
    KeyboardActions m_keyboard;
    TimelineActions m_timeline;
    MarkerActions m_markers;
    ClipboardActions m_clipboard;
    KeyframeActions m_keyframes;
    ZoomActions m_zooms;
    PenShapeActions m_pen;
    EditorMediaActions m_media;
    CropRouteActions m_cropRoutes;
    CanvasBackgroundActions m_background;
    TextCommitActions m_textCommit;
    VoiceoverRecordActions m_voiceover;
};

} // namespace velotrine
