#include "Features/Editor/Preview/Layers/PreviewStackBuilder.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Cursor/PlateCursorPainter.h"
#include "Render/Frame/TrackLayerOrder.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velotrine {

namespace {

const QList<TimelineClip> kNoClips;
const QList<TrackKind> kDefaultOrder { TrackKind::captions, TrackKind::overlays, TrackKind::keyDisplay,
    TrackKind::images, TrackKind::camera, TrackKind::broll, TrackKind::screen };

template <typename Record, typename Fields> std::unique_ptr<CanvasLayerView> record(Fields fields)
{
    return std::make_unique<Record>(std::move(fields));
}

void appendLayerViews(
    std::vector<std::unique_ptr<CanvasLayerView>>& to, std::vector<std::unique_ptr<CanvasLayerView>> from)
{
    for (auto& layer : from)
        to.push_back(std::move(layer));
}

LayerTransform sampledPose(const TimelineClip& clip, double time)
{
    return LayerKeyframeSampler::transform(time - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
}

} // namespace

PreviewStackBuilder::PreviewStackBuilder(const PreviewPlayerInputs& inputs, EditorSession& session,
    const PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries, const PlayheadClock& clock)
    : m_inputs(inputs)
    , m_session(session)
    , m_liveEdits(liveEdits)
    , m_queries(queries)
    , m_clock(clock)
{
}

QList<TrackKind> PreviewStackBuilder::stackingOrder() const
{
    return m_inputs.project ? m_inputs.project->timeline.resolvedVisualStackOrder() : kDefaultOrder;
}

CanvasStackPlan PreviewStackBuilder::build(
    const PreviewFrameContext& frame, const PreviewStackParameters& stack, const QString& identity) const
{
    CanvasStackPlan plan;
    plan.identity = identity;
    const QList<TrackKind> order = stackingOrder();
    for (auto track = order.crbegin(); track != order.crend(); ++track)
        plan.tracks.push_back({ *track, trackLayer(*track, frame, stack) });
    plan.top = screenCursorTopLayer(frame, stack);
    return plan;
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::trackLayer(
    TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    for (const FrameLayerKind kind : trackLayerKinds(track)) {
        switch (kind) {
        case FrameLayerKind::screenPlate:
            if (std::unique_ptr<CanvasLayerView> plate = screenStackLayer(frame, stack))
                layers.push_back(std::move(plate));
            break;
        case FrameLayerKind::image:
            appendLayerViews(layers, imageLayers(track, frame, stack));
            break;
        case FrameLayerKind::video:
            // The screen track's own videos; every other video picture stacks with the b-roll.
            appendLayerViews(layers,
                videoLayers(
                    track == TrackKind::screen ? frame.activeExtraMainVideoSlots : frame.activeVideoOverlaySlots, frame,
                    stack));
            break;
        case FrameLayerKind::webcam:
            appendLayerViews(layers, cameraLayers(frame, stack));
            break;
        case FrameLayerKind::group:
            appendLayerViews(layers, groupLayers(track, frame, stack));
            break;
        case FrameLayerKind::shape:
            appendLayerViews(layers, shapeLayers(track, frame, stack));
            break;
        case FrameLayerKind::text:
            appendLayerViews(layers, textLayers(track, frame, stack));
            break;
        case FrameLayerKind::keyDisplay:
            if (std::unique_ptr<CanvasLayerView> chips = keyDisplayLayer(frame, stack))
                layers.push_back(std::move(chips));
            break;
        default:
            break;
        }
    }
    return layers;
}

// Screen plate ---------------------------------------------------------------------------

double PreviewStackBuilder::motionTime(const PreviewFrameContext& frame) const
{
    if (m_session.state().isPlaying || m_clock.isPlaying())
        return m_clock.currentSeconds(HostClock::now());
    return frame.time;
}

bool PreviewStackBuilder::isDefaultPose(const LayerTransform& t)
{
    return std::abs(t.width - 1) < 0.012 && std::abs(t.height - 1) < 0.012 && std::abs(t.x - 0.5) < 0.012
        && std::abs(t.y - 0.5) < 0.012;
}

bool PreviewStackBuilder::isTilted(const LayerTransform& t)
{
    return std::abs(t.rotateX) > 0.05 || std::abs(t.rotateY) > 0.05;
}

std::pair<double, QSizeF> PreviewStackBuilder::fallbackZoom(const ZoomLayout::Frame& z, const QRectF& plateRect)
{
    if (!(z.scale > 1.001))
        return { 1.0, QSizeF(0, 0) };
    const double s = std::max(z.scale, 1.0);
    return { z.scale, QSizeF(-z.windowMinX * plateRect.width() * s, -z.windowMinY * plateRect.height() * s) };
}

QRectF PreviewStackBuilder::plateRectangle(const QRectF& screenRect, const CanvasSettings& canvas)
{
    if (!canvas.isPolished || !(canvas.screenScale < 0.999))
        return screenRect;
    const double s = std::max(canvas.screenScale, 0.5);
    const QSizeF size(screenRect.width() * s, screenRect.height() * s);
    return QRectF(screenRect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

LayerTransform PreviewStackBuilder::plateDisplayPose(
    const TimelineClip& clip, double layerTime, const QRectF& plateRect, const QSizeF& canvasSize)
{
    LayerTransform t = CanvasScreenPlate::plateFrameTransform(clip, layerTime);
    if (isDefaultPose(t) && isDefaultPose(clip.transform)) {
        // Only the place and size follow the layout: the path points and the aspect lock stay
        // the clip's.
        const LayerTransform f = LayerFrameStyle::transform(plateRect, canvasSize);
        t.x = f.x;
        t.y = f.y;
        t.width = f.width;
        t.height = f.height;
    }
    return t;
}

LayerTransform PreviewStackBuilder::plateTransform(const TimelineClip& clip, double layerTime, const QRectF& plateRect,
    const QSizeF& canvasSize, const CanvasPresentationLayout::Result& layout)
{
    return CanvasScreenPlate::mergedContentTransform(plateDisplayPose(clip, layerTime, plateRect, canvasSize), layout);
}

double PreviewStackBuilder::mediaAspect(const PreviewFrameContext& frame) const
{
    const QSizeF capture = m_queries.captureAspectSize(frame);
    return capture.width() / std::max(capture.height(), 1.0);
}

ZoomLayout::Frame PreviewStackBuilder::zoomAt(
    double time, const PreviewStackParameters& stack, const PreviewFrameContext& frame) const
{
    return m_queries.zoomTransform(time, stack.layout, stack.fitted.size(), frame);
}

std::unique_ptr<CanvasLayerView> PreviewStackBuilder::screenStackLayer(
    const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    const QSizeF canvasSize = stack.fitted.size();
    const std::optional<TimelineClip>& active = frame.activeScreenClip;
    if (!active) {
        if (!stack.player)
            return nullptr;
        const ZoomLayout::Frame z = zoomAt(frame.time, stack, frame);
        FallbackPlateFields fields;
        fields.player = stack.player;
        fields.canvasSize = canvasSize;
        fields.plateRect = plateRectangle(stack.screenRect, stack.canvas);
        const auto [fullSize, offset] = croppedScreenLayout(fields.plateRect, stack.layout, mediaAspect(frame));
        fields.fullSize = fullSize;
        fields.offset = offset;
        fields.cornerRadius
            = fields.plateRect.width() / std::max(stack.screenRect.width(), 1.0) * stack.layout.cornerRadius;
        std::tie(fields.zoomScale, fields.zoomOffset) = fallbackZoom(z, fields.plateRect);
        fields.showFootage = stack.showFootage;
        fields.time = frame.time;
        return record<FallbackPlateView>(std::move(fields));
    }
    const TimelineClip& c = *active;
    if (!stack.player && c.kind != ClipKind::freezeFrame)
        return nullptr;

    const double t = motionTime(frame);
    const double layerTime = m_liveEdits.layerPreviewTime(c, t);
    const ZoomLayout::Frame zoom = zoomAt(t, stack, frame);
    const QRectF plate = plateRectangle(stack.screenRect, stack.canvas);
    const LayerTransform sampled = sampledPose(c, layerTime);

    ScreenPlateGroupFields group;
    if (sampled.invertMask)
        group.invertMaskBackdrop = sampled;
    group.displayPose = plateDisplayPose(c, layerTime, plate, canvasSize);
    group.plateTransform = CanvasScreenPlate::mergedContentTransform(group.displayPose, stack.layout);
    group.plateFrame = isDefaultPose(CanvasScreenPlate::plateFrameTransform(c, layerTime)) && isDefaultPose(c.transform)
        ? plate
        : LayerFrameStyle::unitFrame(group.displayPose, canvasSize, plate);

    ScreenPlateFields& main = group.main;
    main.player = stack.player;
    main.clip = c;
    main.screenRect = stack.screenRect;
    main.layout = stack.layout;
    main.canvasSize = canvasSize;
    main.exportCanvasSize = stack.exportCanvasSize;
    main.showFootage = stack.showFootage || c.kind == ClipKind::freezeFrame;
    main.polished = stack.polished;
    main.canvas = stack.canvas;
    main.zoom = zoom;
    main.transition = frame.transitionSample;
    if (m_inputs.project && isTilted(group.plateTransform)) {
        main.cursorTrack = &m_inputs.project->interactions;
        main.cursorSettings = m_inputs.project->cursor;
    }
    main.screenClips = frame.primaryMainPictureClips;
    main.time = layerTime;
    main.packageURL = m_inputs.packageURL;
    main.proxyMaxEdge = m_inputs.proxyMaxEdge;
    main.useOriginalPreview = m_inputs.useOriginalPreview;
    main.switches.isSelected = m_inputs.selectedClipIDs.contains(c.id);
    const bool plateEditable = m_queries.screenPlateInteractive(c.id);
    main.switches.isInteractive = m_queries.canvasMoveInteractive() && plateEditable;
    main.switches.selectInteractive = m_queries.canvasSelectInteractive() && plateEditable;
    main.switches.chromeInteractive = m_queries.canvasSelectInteractive() && main.switches.isSelected;
    main.switches.rotateToolActive = m_inputs.canvasTool == CanvasEditTool::rotate;
    main.mediaAspect = mediaAspect(frame);
    main.liveZoomEvaluator = [this, layout = stack.layout, size = canvasSize, frame] {
        return m_queries.zoomTransform(m_clock.currentSeconds(HostClock::now()), layout, size, frame);
    };
    main.callbacks = callbacksFor(c);

    if (frame.transitionPair) {
        const auto side
            = [&](const QUuid& id, const TransitionEffect::Sample& sample) -> std::optional<ScreenPlateFields> {
            const TimelineClip* other = timelineClip(frame.primaryMainPictureClips, id);
            if (!other || other->id == c.id || !(sample.opacity > 0.02))
                return std::nullopt;
            return transitionStillPlate(*other, sample, frame, stack, zoom, t);
        };
        group.outgoing = side(frame.transitionPair->outgoingClipID, frame.transitionPair->outgoing);
        group.incoming = side(frame.transitionPair->incomingClipID, frame.transitionPair->incoming);
    }
    return record<ScreenCanvasLayerView>(std::move(group));
}

ScreenPlateFields PreviewStackBuilder::transitionStillPlate(const TimelineClip& clip,
    const TransitionEffect::Sample& sample, const PreviewFrameContext& frame, const PreviewStackParameters& stack,
    const ZoomLayout::Frame& zoom, double motionTime) const
{
    ScreenPlateFields plate;
    plate.clip = clip;
    plate.screenRect = stack.screenRect;
    plate.layout = stack.layout;
    plate.canvasSize = stack.fitted.size();
    plate.exportCanvasSize = stack.exportCanvasSize;
    plate.showFootage = stack.showFootage || clip.kind == ClipKind::freezeFrame;
    plate.polished = false;
    plate.canvas = stack.canvas;
    plate.zoom = zoom;
    plate.transition = sample;
    plate.screenClips = frame.primaryMainPictureClips;
    const double start = clip.start.seconds;
    plate.time = std::min(std::max(motionTime, start), start + std::max(clip.duration.seconds, 0.001) - 0.001);
    plate.packageURL = m_inputs.packageURL;
    plate.proxyMaxEdge = m_inputs.proxyMaxEdge;
    plate.useOriginalPreview = m_inputs.useOriginalPreview;
    plate.mediaAspect = mediaAspect(frame);
    return plate;
}

std::pair<QSizeF, QSizeF> PreviewStackBuilder::croppedScreenLayout(
    const QRectF& plateRect, const CanvasPresentationLayout::Result& layout, double mediaAspect)
{
    LayerTransform crop = LayerTransform::identity;
    crop.cropLeft = layout.cropLeft;
    crop.cropRight = std::max(0.0, 1 - layout.visibleW - layout.cropLeft);
    crop.cropTop = layout.cropTop;
    crop.cropBottom = std::max(0.0, 1 - layout.visibleH - layout.cropTop);
    const LayerFrameStyle::ContentLayout content
        = LayerFrameStyle::contentLayout(plateRect.width(), plateRect.height(), crop, mediaAspect);
    return { QSizeF(content.width, content.height), QSizeF(content.offsetX, content.offsetY) };
}

std::unique_ptr<CursorOverlay> PreviewStackBuilder::screenCursorTopLayer(
    const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    if (!stack.showFootage || !m_inputs.project || !m_inputs.project->cursor.visible || !frame.activeScreenClip
        || frame.activeScreenClip->kind == ClipKind::freezeFrame)
        return nullptr;
    const TimelineClip& c = *frame.activeScreenClip;
    const QSizeF canvasSize = stack.fitted.size();
    const double t = motionTime(frame);
    const double layerTime = m_liveEdits.layerPreviewTime(c, t);
    const QRectF plate = plateRectangle(stack.screenRect, stack.canvas);
    const LayerTransform T = plateTransform(c, layerTime, plate, canvasSize, stack.layout);
    if (isTilted(T))
        return nullptr;
    const bool followsPresentation
        = isDefaultPose(CanvasScreenPlate::plateFrameTransform(c, layerTime)) && isDefaultPose(c.transform);
    const QRectF F = followsPresentation ? plate : LayerFrameStyle::unitFrame(T, canvasSize, plate);
    const PlateCursorPainter::PointerClip clip
        = PlateCursorPainter::pointerClip(T, F.size(), stack.screenRect.width(), stack.layout.cornerRadius);

    CursorOverlayFields fields;
    fields.track = &m_inputs.project->interactions;
    fields.time = t;
    fields.settings = m_inputs.project->cursor;
    fields.screenClips = frame.primaryMainPictureClips;
    fields.packageURL = m_inputs.packageURL;
    fields.plateSize = F.size();
    fields.plateTransform = T;
    fields.mediaAspect = std::max(mediaAspect(frame), 0.05);
    fields.zoom = zoomAt(t, stack, frame);
    fields.zoomEvaluator = [this, layout = stack.layout, canvasSize, frame] {
        return m_queries.zoomTransform(m_clock.currentSeconds(HostClock::now()), layout, canvasSize, frame);
    };
    fields.canvasSize = canvasSize;
    fields.plateFrame = F;
    fields.clipRadius = clip.radius;
    fields.clipTransform = clip.transform;
    fields.transition = frame.transitionSample;
    return std::make_unique<CursorOverlay>(std::move(fields));
}

std::optional<QString> PreviewStackBuilder::screenRelativePath() const
{
    if (!m_inputs.project)
        return std::nullopt;
    if (const std::optional<MediaReference> screen = m_inputs.project->screenCaptureMedia())
        return screen->relativePath;
    for (const MediaReference& media : m_inputs.project->media) {
        if (media.relativePath.contains(QLatin1String("screen.mov"), Qt::CaseInsensitive))
            return media.relativePath;
    }
    return std::nullopt;
}

// Clip layers ----------------------------------------------------------------------------

const QList<TimelineClip>& PreviewStackBuilder::fullClipList() const
{
    if (!m_inputs.allTimelineClips.isEmpty())
        return m_inputs.allTimelineClips;
    return m_inputs.project ? m_inputs.project->timeline.clips : kNoClips;
}

ClipLayerCallbacks PreviewStackBuilder::callbacksFor(const TimelineClip& clip) const
{
    ClipLayerCallbacks callbacks;
    if (m_inputs.onSelectClip)
        callbacks.onSelect = [select = m_inputs.onSelectClip, id = clip.id] { select(id); };
    callbacks.onLive = [propagate = m_propagation](const TimelineClip& edited) {
        if (propagate)
            propagate(edited, false, std::nullopt);
    };
    callbacks.onCommit = [propagate = m_propagation](const TimelineClip& before, const TimelineClip& after) {
        if (propagate)
            propagate(after, true, before);
    };
    return callbacks;
}

void PreviewStackBuilder::fillClipFields(ClipLayerFields& fields, const TimelineClip& clip, double time,
    const PreviewStackParameters& stack, const PreviewFrameContext&) const
{
    fields.clip = clip;
    fields.canvasSize = stack.fitted.size();
    fields.exportCanvasSize = stack.exportCanvasSize;
    fields.time = time;
    const bool editable = m_queries.isEditableInCurrentScope(clip);
    fields.switches.isSelected = m_inputs.selectedClipIDs.contains(clip.id);
    fields.switches.isInteractive = m_queries.canvasMoveInteractive() && editable;
    fields.switches.selectInteractive = m_queries.canvasSelectInteractive() && editable;
    fields.switches.chromeInteractive = m_queries.canvasSelectInteractive() && fields.switches.isSelected && editable;
    fields.switches.rotateToolActive = m_inputs.canvasTool == CanvasEditTool::rotate;
    fields.callbacks = callbacksFor(clip);
    fields.opacityLookupClips = fullClipList();
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::imageLayers(
    TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    for (const TimelineClip& clip : frame.activeOverlayClips) {
        if (clip.track != track)
            continue;
        OverlayLayerFields fields;
        const double time = m_liveEdits.layerPreviewTime(clip);
        fillClipFields(fields, clip, time, stack, frame);
        fields.invertMaskBackdrop = sampledPose(clip, time).invertMask;
        fields.packageURL = m_inputs.packageURL;
        fields.project = m_inputs.project ? &*m_inputs.project : nullptr;
        layers.push_back(record<OverlayLayerView>(std::move(fields)));
    }
    return layers;
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::groupLayers(
    TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    for (const TimelineClip& clip : frame.activeGroupClips) {
        if (clip.track != track)
            continue;
        GroupLayerFields fields;
        fillClipFields(fields, clip, m_liveEdits.layerPreviewTime(clip), stack, frame);
        if (const auto children = frame.index->childIDsByParent.constFind(clip.id);
            children != frame.index->childIDsByParent.constEnd())
            fields.childClips = frame.index->clips(frame.previewClips, *children);
        fields.childCount = int(fields.childClips.size());
        if (m_inputs.scopeCompoundClip)
            fields.compoundEditGroupID = m_inputs.scopeCompoundClip->id;
        if (m_inputs.onOpenCompound)
            fields.onOpen = [open = m_inputs.onOpenCompound, id = clip.id] { open(id); };
        layers.push_back(record<GroupLayerView>(std::move(fields)));
    }
    return layers;
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::textLayers(
    TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    // The full-screen stage shares the window's session but edits nothing.
    const std::optional<QUuid> editingID
        = m_inputs.presentationPreview ? std::nullopt : m_session.state().editingCanvasTextID;
    for (const TimelineClip& clip : frame.activeTextClips) {
        if (clip.track != track)
            continue;
        TextOverlayFields fields;
        const double time = m_session.state().isPlaying ? frame.time : m_liveEdits.layerPreviewTime(clip);
        fillClipFields(fields, clip, time, stack, frame);
        const bool editing = editingID && *editingID == clip.id;
        if (editing) {
            fields.switches.isInteractive = false;
            fields.switches.chromeInteractive = false;
        }
        fields.project = m_inputs.project ? &*m_inputs.project : nullptr;
        fields.pathLookupClips = fullClipList();
        fields.isEditingText = editing;
        const CanvasBridgeMoveSession* move = m_bridge ? m_bridge->moveSession() : nullptr;
        fields.motionHeld
            = m_liveEdits.hasCanvasLive(clip.id) || (fields.switches.isSelected && move && move->isDragging());
        fields.onEndTextEdit
            = [session = &m_session] { PreviewSessionEdits::setEditingTextClipID(*session, std::nullopt); };
        layers.push_back(record<TextOverlayView>(std::move(fields)));
    }
    return layers;
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::shapeLayers(
    TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    // The mask rules read the whole list: through the frame's index when it is that list's.
    const QList<TimelineClip>& clips = fullClipList();
    const std::optional<CompoundLayer::ClipLookups> lookups
        = frame.indexesCommitted && frame.committedClips.constData() == clips.constData() ? frame.index->lookups(clips)
                                                                                          : std::nullopt;
    for (const TimelineClip& clip : frame.activeShapeClips) {
        if (clip.track != track)
            continue;
        ShapeOverlayFields fields;
        const double time = m_liveEdits.layerPreviewTime(clip);
        fillClipFields(fields, clip, time, stack, frame);
        const double local = time - clip.start.seconds;
        const LayerTransform pose = sampledPose(clip, time);
        const std::optional<ShapeClipStyle> style
            = LayerKeyframeSampler::shapeStyle(local, clip.shapeStyle, clip.keyframes, clip.autoAnimate);
        const std::optional<ShapeClipStyle>& shown = style ? style : clip.shapeStyle;
        fields.isMaskSource
            = lookups ? CompoundLayer::isMaskSource(clip, *lookups) : CompoundLayer::isMaskSource(clip, clips);
        fields.drawsNothing = fields.isMaskSource && !fields.switches.isSelected;
        fields.viewOpacity = fields.isMaskSource ? 0.28 : 1.0;
        fields.invertMaskBackdrop = pose.invertMask && !fields.isMaskSource;
        fields.backdropExtraFeather = shown ? shown->feather : 0.0;
        fields.selectedPathPointIndex
            = m_inputs.presentationPreview ? std::nullopt : m_session.state().selectedPathPointIndex;
        fields.onSelectPathPoint
            = [session = &m_session](int index) { PreviewSessionEdits::setSelectedPathPointIndex(*session, index); };
        layers.push_back(record<ShapeOverlayView>(std::move(fields)));
    }
    return layers;
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::videoLayers(
    const QList<OverlayPlaybackSlot>& slotList, const PreviewFrameContext& frame,
    const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    for (const OverlayPlaybackSlot& slot : slotList) {
        const TimelineClip& clip = slot.clip;
        VideoOverlayFields fields;
        const double time = clip.kind == ClipKind::freezeFrame ? clip.start.seconds : frame.time;
        fillClipFields(fields, clip, time, stack, frame);
        fields.invertMaskBackdrop = sampledPose(clip, time).invertMask;
        fields.slotID = slot.id;
        fields.packageURL = m_inputs.packageURL;
        fields.project = m_inputs.project ? &*m_inputs.project : nullptr;
        fields.polishLayout = stack.layout;
        fields.isPlaying = m_session.state().isPlaying;
        fields.proxyMaxEdge = m_inputs.proxyMaxEdge;
        fields.useOriginalPreview = m_inputs.useOriginalPreview;
        layers.push_back(record<VideoOverlayView>(std::move(fields)));
    }
    return layers;
}

std::vector<std::unique_ptr<CanvasLayerView>> PreviewStackBuilder::cameraLayers(
    const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    std::vector<std::unique_ptr<CanvasLayerView>> layers;
    for (const OverlayPlaybackSlot& slot : frame.activeCameraSlots) {
        const TimelineClip& clip = slot.clip;
        CameraPiPFields fields;
        // A frozen webcam holds its picture, not its pose: its entrance, exit and keyframes run
        // at the shown time, as the export draws them.
        fillClipFields(fields, clip, frame.time, stack, frame);
        // The webcam takes no chrome, rotate switch or inverted-mask backdrop.
        fields.switches.chromeInteractive = false;
        fields.switches.rotateToolActive = false;
        fields.slotID = slot.id;
        fields.packageURL = m_inputs.packageURL;
        fields.project = m_inputs.project ? &*m_inputs.project : nullptr;
        fields.isPlaying = m_session.state().isPlaying;
        fields.motionStart = slot.motionStart;
        fields.motionEnd = slot.motionEnd;
        layers.push_back(record<CameraPiPView>(std::move(fields)));
    }
    return layers;
}

std::unique_ptr<CanvasLayerView> PreviewStackBuilder::keyDisplayLayer(
    const PreviewFrameContext& frame, const PreviewStackParameters& stack) const
{
    if (!m_inputs.project || m_inputs.project->timeline.hiddenTracks.contains(TrackKind::keyDisplay)
        || !m_inputs.project->keyDisplay.visible)
        return nullptr;
    KeyDisplayFields fields;
    fields.track = &m_inputs.project->interactions;
    fields.time = frame.time;
    fields.settings = m_inputs.project->keyDisplay;
    fields.canvasSize = stack.fitted.size();
    fields.screenClips = frame.primaryMainPictureClips;
    fields.isSelected = m_inputs.keyDisplaySelected;
    fields.isInteractive = !m_session.state().addingZoom;
    fields.onSelect = m_inputs.onSelectKeyDisplay;
    fields.onLive = m_inputs.onLiveKeyDisplay;
    // The editor's seam takes the settings after the drag first, then the baseline.
    fields.onCommit
        = [commit = m_inputs.onCommitKeyDisplay](const KeyDisplaySettings& before, const KeyDisplaySettings& after) {
              if (commit)
                  commit(after, before);
          };
    return record<KeyDisplayOverlay>(std::move(fields));
}

} // namespace velotrine
