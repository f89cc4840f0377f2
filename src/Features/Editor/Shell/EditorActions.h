#pragma once

#include "Core/Commands/AddTextClipCommand.h"
#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/CanvasSettings.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/ZoomBlock.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velotrine {

// The editing actions that the editor's keys, menus, toolbar, sheets and timeline call.
// They build commands and run them through AppState::perform, and read and change the
// editor's state through the controller they were made for. The shell only decides which
// action runs; what each one does belongs to its implementation. Main thread.
class EditorActions {
public:
    virtual ~EditorActions() = default;

    // Playback and playhead.
    virtual void togglePlayback() = 0;
    // Stops at once (finishing a running narration take instead).
    virtual void pausePlaybackNow() = 0;
    virtual void jumpToPlaybackStart() = 0;
    // Stops, then goes to the end of the play area, else of the open room, else of the timeline.
    virtual void jumpToPlaybackEnd() = 0;
    virtual void nudgePlayhead(double seconds) = 0;
    virtual void setPlayAreaIn() = 0;
    virtual void setPlayAreaOut() = 0;
    virtual void snapParkedPlayhead() = 0;
    virtual void jumpToAdjacentMarker(int direction) = 0;

    // Timeline edits.
    virtual void splitSelected() = 0;
    virtual void deleteSelected() = 0;
    virtual void rippleDeleteSelected() = 0;
    virtual void deleteBeforePlayhead() = 0;
    virtual void deleteAfterPlayhead() = 0;
    virtual void closeGapsNow() = 0;
    virtual void trimClips(const QList<BatchTrimClipsCommand::Item>& items) = 0;
    // One clip's trim; no `ripple` follows the preference.
    virtual void trimClip(const QUuid& clipID, double start, double duration, std::optional<bool> ripple) = 0;
    virtual void moveClips(const QList<MoveClipsCommand::Item>& items) = 0;
    virtual void nudgeTimelineSelection(double seconds) = 0;
    virtual void swapSelectedClipOrder(int direction) = 0;
    virtual void selectAllTimelineItems() = 0;
    virtual bool hasMovableTimelineSelection() const = 0;

    // Clip operations.
    virtual void setClipSpeeds(const QList<QUuid>& clipIDs, double speed) = 0;
    virtual void reverseClips(const QList<QUuid>& clipIDs) = 0;
    virtual void reverseSelectedClips() = 0;
    virtual void flipClips(LayerFlipAxis axis, const QList<QUuid>& clipIDs) = 0;
    virtual bool canFlipSelectedLayers() const = 0;
    virtual void flipSelectedClips(LayerFlipAxis axis) = 0;
    virtual void freezeFrame() = 0;
    virtual void extractAudioFromVideo(const MediaReference& media, bool addToTimeline, const TimelineClip& alignTo)
        = 0;
    virtual void extractAudioFromSelectedVideo(bool addToTimeline) = 0;
    virtual void pasteClipProperties(ClipPropertyChannels channels, const std::optional<QList<QUuid>>& targetIDs) = 0;
    virtual void applyCropRecordingToActiveMainClips(const QRectF& rect, double cropPixelAspect) = 0;
    // The layer the layer crop applies to, if any (the crop sheet opens on it).
    virtual std::optional<QUuid> layerCropTarget() const = 0;

    // Clipboard.
    virtual void copyTimelineSelection() = 0;
    virtual void pasteTimelineClipboard() = 0;
    virtual void duplicateTimelineSelection() = 0;

    // Groups, links, compound rooms.
    virtual void groupSelectedLayers() = 0;
    virtual void ungroupSelectedLayers() = 0;
    virtual void linkSelectedClips() = 0;
    virtual void unlinkSelectedClips() = 0;
    virtual bool canGroupSelectedLayers() const = 0;
    virtual bool canUngroupSelectedLayers() const = 0;
    virtual bool canLinkSelectedClips() const = 0;
    virtual bool canUnlinkSelectedClips() const = 0;
    // Leaves the innermost open room.
    virtual void exitCompoundRoom() = 0;
    virtual void openCompound(const QUuid& groupID) = 0;
    virtual void selectCompoundPath(const std::optional<QUuid>& groupID) = 0;
    // A newly added clip becomes a child of the open group, if any.
    virtual void attachNewClipToOpenCompound(const QUuid& clipID) = 0;

    // Keyframes.
    virtual void addKeyframeAtPlayhead() = 0;
    virtual void selectKeyframe(const QUuid& clipID, const QUuid& keyID, bool additive) = 0;
    virtual void liveKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times) = 0;
    virtual void commitKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times) = 0;

    // Zoom blocks.
    // No time: at the playhead; no target: at the recorded pointer.
    virtual void addZoom(std::optional<double> at, std::optional<double> targetX, std::optional<double> targetY) = 0;
    virtual void modifyZooms(const QList<ZoomBlock>& zooms) = 0;
    // The canvas's zoom while the pointer is over it, else the timeline's.
    virtual void zoomCanvasOrTimeline(bool zoomIn) = 0;

    // Lanes.
    virtual void muteLane(const TimelineLane& lane, bool muted) = 0;
    virtual void hideLane(const TimelineLane& lane, bool hidden) = 0;
    virtual void deleteLane(const TimelineLane& lane) = 0;

    // Adding content.
    virtual void addTitleAtPlayhead(AddTextClipCommand::Role role) = 0;
    virtual void addImageOverlayAtPlayhead() = 0;
    virtual void addMarkerAtPlayhead() = 0;
    virtual void addRangeMarkerFromPlayArea() = 0;
    // Copies the files into the package and places them (the import's own task); a canvas
    // point centres the new layers there.
    virtual void importMediaFromFinder(const QStringList& paths, bool placeOnTimeline, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at,
        std::optional<double> canvasCenterX = std::nullopt, std::optional<double> canvasCenterY = std::nullopt)
        = 0;
    // Media-bin items onto the timeline at the playhead, their layers centred on the canvas point.
    virtual void placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double canvasX, double canvasY) = 0;
    virtual void placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at)
        = 0;
    // Hands the media missing a size (or below 2 pixels) or a duration to backfillMediaDimensions.
    virtual void backfillAllMediaDimensionsIfNeeded() = 0;
    // Reads the sizes and durations of these media from their files and records them.
    virtual void backfillMediaDimensions(const QList<QUuid>& mediaIDs) = 0;

    // Canvas.
    // Asks for an image (`image`) or a video (any other kind) and makes it the background.
    virtual void pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind kind) = 0;
    // Copies the file into the package and makes it the background, when it is of the kind.
    virtual void importCanvasBackground(const QString& file, MediaImportService::Kind expectedKind) = 0;
    virtual void useCurrentDesktopWallpaper() = 0;
    virtual bool hasCanvasNudgeableSelection() const = 0;
    virtual void nudgeCanvasSelection(double dx, double dy) = 0;
    virtual void finishPenStroke(bool closePath) = 0;
    // True when a selected point of a path was deleted.
    virtual bool deleteSelectedPathPoint() = 0;
    // The selection holds two shapes or more; a shape and another layer.
    virtual bool canBooleanSelectedShapes() const = 0;
    virtual bool canUseSelectedAsMask() const = 0;
    virtual void applyShapeBoolean(ShapeBooleanOp op) = 0;
    virtual void applyUseAsMask() = 0;

    // True when Escape was used: leaves an open group, or clears the selection or play area.
    virtual bool handleEscapeShortcut() = 0;
    virtual void toggleVoiceoverRecord() = 0;
    // Records a finished edit of a text or caption clip: one edit, spread to every caption, or
    // the captions re-flowed.
    virtual void commitTextClipEdit(const TimelineClip& from, const TimelineClip& to) = 0;
    // Places the narration take that just ended.
    virtual void finishVoiceoverRecording() = 0;
};

} // namespace velotrine
