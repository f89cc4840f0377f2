#pragma once

#include "App/AppStateTestHarness.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Shell/EditorActions.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include <QStringList>

namespace velotrine::test {

// Records every action the editor calls, as "name(arguments)", and answers its queries
// with what a test sets.
class RecordingEditorActions final : public EditorActions {
public:
    struct Answers {
        bool hasMovableTimelineSelection = false;
        bool hasCanvasNudgeableSelection = false;
        bool deleteSelectedPathPoint = false;
        bool handleEscapeShortcut = false;
        std::optional<QUuid> layerCropTarget;
        bool canGroupSelectedLayers = false;
        bool canUngroupSelectedLayers = false;
        bool canLinkSelectedClips = false;
        bool canUnlinkSelectedClips = false;
        bool canFlipSelectedLayers = false;
        bool canBooleanSelectedShapes = false;
        bool canUseSelectedAsMask = false;
    };

    explicit RecordingEditorActions(QStringList* calls)
        : m_calls(calls)
    {
    }

    Answers answers;
    // Called with each recorded call as it happens.
    std::function<void(const QString&)> observe;

    void togglePlayback() override { record(QStringLiteral("togglePlayback")); }
    void pausePlaybackNow() override { record(QStringLiteral("pausePlaybackNow")); }
    void jumpToPlaybackStart() override { record(QStringLiteral("jumpToPlaybackStart")); }
    void jumpToPlaybackEnd() override { record(QStringLiteral("jumpToPlaybackEnd")); }
    void trimClip(const QUuid& clipID, double start, double duration, std::optional<bool> ripple) override
    {
        record(QStringLiteral("trimClip"),
            describe(clipID) + QStringLiteral(",") + describe(start) + QStringLiteral(",") + describe(duration)
                + QStringLiteral(",") + (ripple ? describe(*ripple) : QStringLiteral("nil")));
    }
    bool canFlipSelectedLayers() const override { return answers.canFlipSelectedLayers; }
    void flipSelectedClips(LayerFlipAxis axis) override { record(QStringLiteral("flipSelectedClips"), describe(axis)); }
    void extractAudioFromSelectedVideo(bool addToTimeline) override
    {
        record(QStringLiteral("extractAudioFromSelectedVideo"), describe(addToTimeline));
    }
    bool canGroupSelectedLayers() const override { return answers.canGroupSelectedLayers; }
    bool canUngroupSelectedLayers() const override { return answers.canUngroupSelectedLayers; }
    bool canLinkSelectedClips() const override { return answers.canLinkSelectedClips; }
    bool canUnlinkSelectedClips() const override { return answers.canUnlinkSelectedClips; }
    void exitCompoundRoom() override { record(QStringLiteral("exitCompoundRoom")); }
    void zoomCanvasOrTimeline(bool zoomIn) override
    {
        record(QStringLiteral("zoomCanvasOrTimeline"), describe(zoomIn));
    }
    void finishVoiceoverRecording() override { record(QStringLiteral("finishVoiceoverRecording")); }
    void nudgePlayhead(double seconds) override { record(QStringLiteral("nudgePlayhead"), describe(seconds)); }
    void setPlayAreaIn() override { record(QStringLiteral("setPlayAreaIn")); }
    void setPlayAreaOut() override { record(QStringLiteral("setPlayAreaOut")); }
    void snapParkedPlayhead() override { record(QStringLiteral("snapParkedPlayhead")); }
    void jumpToAdjacentMarker(int direction) override
    {
        record(QStringLiteral("jumpToAdjacentMarker"), describe(direction));
    }
    void splitSelected() override { record(QStringLiteral("splitSelected")); }
    void deleteSelected() override { record(QStringLiteral("deleteSelected")); }
    void rippleDeleteSelected() override { record(QStringLiteral("rippleDeleteSelected")); }
    void deleteBeforePlayhead() override { record(QStringLiteral("deleteBeforePlayhead")); }
    void deleteAfterPlayhead() override { record(QStringLiteral("deleteAfterPlayhead")); }
    void closeGapsNow() override { record(QStringLiteral("closeGapsNow")); }
    void trimClips(const QList<BatchTrimClipsCommand::Item>& items) override
    {
        record(QStringLiteral("trimClips"), describe(items));
    }
    void moveClips(const QList<MoveClipsCommand::Item>& items) override
    {
        record(QStringLiteral("moveClips"), describe(items));
    }
    void nudgeTimelineSelection(double seconds) override
    {
        record(QStringLiteral("nudgeTimelineSelection"), describe(seconds));
    }
    void swapSelectedClipOrder(int direction) override
    {
        record(QStringLiteral("swapSelectedClipOrder"), describe(direction));
    }
    void selectAllTimelineItems() override { record(QStringLiteral("selectAllTimelineItems")); }
    bool hasMovableTimelineSelection() const override { return answers.hasMovableTimelineSelection; }
    void setClipSpeeds(const QList<QUuid>& clipIDs, double speed) override
    {
        record(QStringLiteral("setClipSpeeds"), describe(clipIDs) + QStringLiteral(",") + describe(speed));
    }
    void reverseClips(const QList<QUuid>& clipIDs) override
    {
        record(QStringLiteral("reverseClips"), describe(clipIDs));
    }
    void reverseSelectedClips() override { record(QStringLiteral("reverseSelectedClips")); }
    void flipClips(LayerFlipAxis axis, const QList<QUuid>& clipIDs) override
    {
        record(QStringLiteral("flipClips"), describe(axis) + QStringLiteral(",") + describe(clipIDs));
    }
    void freezeFrame() override { record(QStringLiteral("freezeFrame")); }
    void extractAudioFromVideo(const MediaReference& media, bool addToTimeline, const TimelineClip& alignTo) override
    {
        record(QStringLiteral("extractAudioFromVideo"),
            describe(media) + QStringLiteral(",") + describe(addToTimeline) + QStringLiteral(",") + describe(alignTo));
    }
    void pasteClipProperties(ClipPropertyChannels channels, const std::optional<QList<QUuid>>& targetIDs) override
    {
        record(QStringLiteral("pasteClipProperties"), describe(channels) + QStringLiteral(",") + describe(targetIDs));
    }
    void applyCropRecordingToActiveMainClips(const QRectF& rect, double cropPixelAspect) override
    {
        record(QStringLiteral("applyCropRecordingToActiveMainClips"),
            describe(rect) + QStringLiteral(",") + describe(cropPixelAspect));
    }
    std::optional<QUuid> layerCropTarget() const override { return answers.layerCropTarget; }
    void copyTimelineSelection() override { record(QStringLiteral("copyTimelineSelection")); }
    void pasteTimelineClipboard() override { record(QStringLiteral("pasteTimelineClipboard")); }
    void duplicateTimelineSelection() override { record(QStringLiteral("duplicateTimelineSelection")); }
    void groupSelectedLayers() override { record(QStringLiteral("groupSelectedLayers")); }
    void ungroupSelectedLayers() override { record(QStringLiteral("ungroupSelectedLayers")); }
    void linkSelectedClips() override { record(QStringLiteral("linkSelectedClips")); }
    void unlinkSelectedClips() override { record(QStringLiteral("unlinkSelectedClips")); }
    void openCompound(const QUuid& groupID) override { record(QStringLiteral("openCompound"), describe(groupID)); }
    void selectCompoundPath(const std::optional<QUuid>& groupID) override
    {
        record(QStringLiteral("selectCompoundPath"), describe(groupID));
    }
    void attachNewClipToOpenCompound(const QUuid& clipID) override
    {
        record(QStringLiteral("attachNewClipToOpenCompound"), describe(clipID));
    }
    void addKeyframeAtPlayhead() override { record(QStringLiteral("addKeyframeAtPlayhead")); }
    void selectKeyframe(const QUuid& clipID, const QUuid& keyID, bool additive) override
    {
        record(QStringLiteral("selectKeyframe"),
            describe(clipID) + QStringLiteral(",") + describe(keyID) + QStringLiteral(",") + describe(additive));
    }
    void liveKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times) override
    {
        record(QStringLiteral("liveKeyframeTimes"), describe(clipID) + QStringLiteral(",") + describe(times));
    }
    void commitKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times) override
    {
        record(QStringLiteral("commitKeyframeTimes"), describe(clipID) + QStringLiteral(",") + describe(times));
    }
    void addZoom(std::optional<double> at, std::optional<double> targetX, std::optional<double> targetY) override
    {
        record(QStringLiteral("addZoom"),
            describe(at) + QStringLiteral(",") + describe(targetX) + QStringLiteral(",") + describe(targetY));
    }
    void modifyZooms(const QList<ZoomBlock>& zooms) override { record(QStringLiteral("modifyZooms"), describe(zooms)); }
    void muteLane(const TimelineLane& lane, bool muted) override
    {
        record(QStringLiteral("muteLane"), describe(lane) + QStringLiteral(",") + describe(muted));
    }
    void hideLane(const TimelineLane& lane, bool hidden) override
    {
        record(QStringLiteral("hideLane"), describe(lane) + QStringLiteral(",") + describe(hidden));
    }
    void deleteLane(const TimelineLane& lane) override { record(QStringLiteral("deleteLane"), describe(lane)); }
    void addTitleAtPlayhead(AddTextClipCommand::Role role) override
    {
        record(QStringLiteral("addTitleAtPlayhead"), describe(role));
    }
    void addImageOverlayAtPlayhead() override { record(QStringLiteral("addImageOverlayAtPlayhead")); }
    void addMarkerAtPlayhead() override { record(QStringLiteral("addMarkerAtPlayhead")); }
    void addRangeMarkerFromPlayArea() override { record(QStringLiteral("addRangeMarkerFromPlayArea")); }
    void importMediaFromFinder(const QStringList& paths, bool placeOnTimeline, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at, std::optional<double> canvasCenterX,
        std::optional<double> canvasCenterY) override
    {
        QString centre;
        if (canvasCenterX || canvasCenterY)
            centre = QStringLiteral(",") + describe(canvasCenterX) + QStringLiteral(",") + describe(canvasCenterY);
        record(QStringLiteral("importMediaFromFinder"),
            describe(paths) + QStringLiteral(",") + describe(placeOnTimeline) + QStringLiteral(",") + describe(track)
                + QStringLiteral(",") + describe(layerIndex) + QStringLiteral(",") + describe(at) + centre);
    }
    void placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double canvasX, double canvasY) override
    {
        record(QStringLiteral("placeMediaOnCanvas"),
            describe(mediaIDs) + QStringLiteral(",") + describe(canvasX) + QStringLiteral(",") + describe(canvasY));
    }
    void backfillMediaDimensions(const QList<QUuid>& mediaIDs) override
    {
        record(QStringLiteral("backfillMediaDimensions"), describe(mediaIDs));
    }
    void commitTextClipEdit(const TimelineClip& from, const TimelineClip& to) override
    {
        record(QStringLiteral("commitTextClipEdit"), describe(from.id) + QStringLiteral(",") + describe(to.id));
    }
    void placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
        std::optional<std::int64_t> layerIndex, std::optional<double> at) override
    {
        record(QStringLiteral("placeMediaOnTimeline"),
            describe(mediaIDs) + QStringLiteral(",") + describe(track) + QStringLiteral(",") + describe(layerIndex)
                + QStringLiteral(",") + describe(at));
    }
    void backfillAllMediaDimensionsIfNeeded() override { record(QStringLiteral("backfillAllMediaDimensionsIfNeeded")); }
    void pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind kind) override
    {
        record(QStringLiteral("pickCanvasBackgroundMedia"), enumName(kind));
    }
    void importCanvasBackground(const QString& file, MediaImportService::Kind expectedKind) override
    {
        record(QStringLiteral("importCanvasBackground"), file + QStringLiteral(",") + enumName(expectedKind));
    }
    void useCurrentDesktopWallpaper() override { record(QStringLiteral("useCurrentDesktopWallpaper")); }
    bool hasCanvasNudgeableSelection() const override { return answers.hasCanvasNudgeableSelection; }
    void nudgeCanvasSelection(double dx, double dy) override
    {
        record(QStringLiteral("nudgeCanvasSelection"), describe(dx) + QStringLiteral(",") + describe(dy));
    }
    void finishPenStroke(bool closePath) override { record(QStringLiteral("finishPenStroke"), describe(closePath)); }
    bool deleteSelectedPathPoint() override
    {
        record(QStringLiteral("deleteSelectedPathPoint"));
        return answers.deleteSelectedPathPoint;
    }
    bool canBooleanSelectedShapes() const override { return answers.canBooleanSelectedShapes; }
    bool canUseSelectedAsMask() const override { return answers.canUseSelectedAsMask; }
    void applyShapeBoolean(ShapeBooleanOp op) override
    {
        record(QStringLiteral("applyShapeBoolean"), QString::number(int(op)));
    }
    void applyUseAsMask() override { record(QStringLiteral("applyUseAsMask")); }
    bool handleEscapeShortcut() override
    {
        record(QStringLiteral("handleEscapeShortcut"));
        return answers.handleEscapeShortcut;
    }
    void toggleVoiceoverRecord() override { record(QStringLiteral("toggleVoiceoverRecord")); }

private:
    void record(const QString& name, const QString& arguments = {})
    {
        m_calls->append(name + QLatin1Char('(') + arguments + QLatin1Char(')'));
        if (observe)
            observe(m_calls->last());
    }

    static QString describe(double value) { return QString::number(value, 'g', 6); }
    static QString describe(int value) { return QString::number(value); }
    static QString describe(std::int64_t value) { return QString::number(value); }
    static QString describe(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString describe(const QUuid& id) { return uuidString(id); }
    static QString describe(const QList<QUuid>& ids)
    {
        QStringList parts;
        for (const QUuid& id : ids)
            parts.append(uuidString(id));
        return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    static QString describe(const QStringList& list)
    {
        return QLatin1Char('[') + list.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    static QString describe(const TimelineLane& lane) { return lane.id(); }
    static QString describe(const MediaReference& media) { return media.relativePath; }
    static QString describe(const TimelineClip& clip) { return uuidString(clip.id); }
    static QString describe(TrackKind track) { return enumName(track); }
    static QString describe(LayerFlipAxis axis)
    {
        return axis == LayerFlipAxis::horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    }
    static QString describe(AddTextClipCommand::Role role)
    {
        return role == AddTextClipCommand::Role::title ? QStringLiteral("title") : QStringLiteral("subtitle");
    }
    static QString describe(ClipPropertyChannels channels) { return QString::number(channels.rawValue); }
    static QString describe(const QRectF& rect)
    {
        return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
    template <typename T> static QString describe(const QList<T>& list)
    {
        return QString::number(list.size()) + QStringLiteral(" items");
    }
    template <typename K, typename V> static QString describe(const QHash<K, V>& map)
    {
        return QString::number(map.size()) + QStringLiteral(" items");
    }
    template <typename T> static QString describe(const std::optional<T>& value)
    {
        return value ? describe(*value) : QStringLiteral("none");
    }

    QStringList* m_calls;
};

// The playback hooks a test steers.
class FakeEditorPlaybackHooks final : public EditorPlaybackHooks {
public:
    bool typing = false;
    bool pointerOverCanvas = false;
    bool tearingDown = false;
    QList<double> reanchors;
    int teardowns = 0;

    bool isTyping() const override { return typing; }
    void reanchorPlayheadClock(double seconds) override { reanchors.append(seconds); }
    void activateWindow(QWidget*) override { }
    bool isFullscreenPreviewTearingDown() const override { return tearingDown; }
    void teardownFullscreenPreview() override { ++teardowns; }
    bool isPointerOverCanvas() const override { return pointerOverCanvas; }
    void zoomCanvasFromKeyboard(double factor) override { canvasZooms.append(factor); }
    QList<double> canvasZooms;
    // A fake full-screen controller behind the hook: it keeps the last request.
    bool canPresent = false;
    std::optional<FullscreenPreviewRequest> presented;
    bool canPresentFullscreenPreview() const override { return canPresent; }
    void presentFullscreenPreview(FullscreenPreviewRequest request) override { presented = std::move(request); }
};

} // namespace velotrine::test
