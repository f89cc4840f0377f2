#pragma once

#include "Features/Editor/Shell/EditorActions.h"

namespace velotrine {

// Stands in for the editing actions still to come: every action does nothing, every
// query answers no, so the keys, menus and timeline of the editor reach a harmless end.
class EditorActionsPlaceholder : public EditorActions {
public:
    void togglePlayback() override { }
    void pausePlaybackNow() override { }
    void jumpToPlaybackStart() override { }
    void nudgePlayhead(double) override { }
    void setPlayAreaIn() override { }
    void setPlayAreaOut() override { }
    void snapParkedPlayhead() override { }
    void jumpToAdjacentMarker(int) override { }
    void splitSelected() override { }
    void deleteSelected() override { }
    void rippleDeleteSelected() override { }
    void deleteBeforePlayhead() override { }
    void deleteAfterPlayhead() override { }
    void closeGapsNow() override { }
    void trimClips(const QList<BatchTrimClipsCommand::Item>&) override { }
    void moveClips(const QList<MoveClipsCommand::Item>&) override { }
    void nudgeTimelineSelection(double) override { }
    void swapSelectedClipOrder(int) override { }
    void selectAllTimelineItems() override { }
    bool hasMovableTimelineSelection() const override { return false; }
    void setClipSpeeds(const QList<QUuid>&, double) override { }
    void reverseClips(const QList<QUuid>&) override { }
    void reverseSelectedClips() override { }
    void flipClips(LayerFlipAxis, const QList<QUuid>&) override { }
    void freezeFrame() override { }
    void extractAudioFromVideo(const MediaReference&, bool, const TimelineClip&) override { }
    void pasteClipProperties(ClipPropertyChannels, const std::optional<QList<QUuid>>&) override { }
    void applyCropRecordingToActiveMainClips(const QRectF&, double) override { }
    std::optional<QUuid> layerCropTarget() const override { return std::nullopt; }
    void copyTimelineSelection() override { }
    void pasteTimelineClipboard() override { }
    void duplicateTimelineSelection() override { }
    void groupSelectedLayers() override { }
    void ungroupSelectedLayers() override { }
    void linkSelectedClips() override { }
    void unlinkSelectedClips() override { }
    void openCompound(const QUuid&) override { }
    void selectCompoundPath(const std::optional<QUuid>&) override { }
    void attachNewClipToOpenCompound(const QUuid&) override { }
    void addKeyframeAtPlayhead() override { }
    void selectKeyframe(const QUuid&, const QUuid&, bool) override { }
    void liveKeyframeTimes(const QUuid&, const QHash<QUuid, double>&) override { }
    void commitKeyframeTimes(const QUuid&, const QHash<QUuid, double>&) override { }
    void addZoom(double, std::optional<double>, std::optional<double>) override { }
    void modifyZooms(const QList<ZoomBlock>&) override { }
    void muteLane(const TimelineLane&, bool) override { }
    void hideLane(const TimelineLane&, bool) override { }
    void deleteLane(const TimelineLane&) override { }
    void addTitleAtPlayhead(AddTextClipCommand::Role) override { }
    void addImageOverlayAtPlayhead() override { }
    void addMarkerAtPlayhead() override { }
    void addRangeMarkerFromPlayArea() override { }
    void importMediaFromFinder(
        const QStringList&, bool, std::optional<TrackKind>, std::optional<std::int64_t>, std::optional<double>) override
    {
    }
    void placeMediaOnTimeline(
        const QList<QUuid>&, std::optional<TrackKind>, std::optional<std::int64_t>, std::optional<double>) override
    {
    }
    void backfillAllMediaDimensionsIfNeeded() override { }
    bool hasCanvasNudgeableSelection() const override { return false; }
    void nudgeCanvasSelection(double, double) override { }
    void finishPenStroke(bool) override { }
    bool deleteSelectedPathPoint() override { return false; }
    bool handleEscapeShortcut() override { return false; }
    void toggleVoiceoverRecord() override { }
};

} // namespace velotrine
