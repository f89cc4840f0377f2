#include "Features/Editor/Preview/PreviewCanvasPicking.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Timeline/CanvasRotationMath.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/CanvasSnapEngine.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Preview/CanvasPickGeometry.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/PreviewFrameContext.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPenTool.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Features/EditorSession/EditorSession.h"

#include <QTransform>

#include <algorithm>

namespace velotrine {

namespace {

const QList<TimelineClip> kNoPickDocumentClips;

// Canvas units per stage point at view zoom 1; the pick distances are stage points.
double pickPixelsPerPoint(const PreviewStageGeometry& geometry)
{
    const double fitted = geometry.fitted.width();
    return fitted > 0 && geometry.canvasPixels.width() > 0 ? geometry.canvasPixels.width() / fitted : 1.0;
}

// The style a shape is drawn with at a clip-local time.
ShapeClipStyle pickShapeStyle(const TimelineClip& clip, double localTime)
{
    if (std::optional<ShapeClipStyle> sampled
        = LayerKeyframeSampler::shapeStyle(localTime, clip.shapeStyle, clip.keyframes, clip.autoAnimate))
        return *sampled;
    return clip.shapeStyle.value_or(ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle));
}

// "screenVideo" -> "Screenvideo".
QString storedKindTitle(ClipKind kind)
{
    const QString name = enumName(kind);
    return name.isEmpty() ? QStringLiteral("Layer") : name.left(1).toUpper() + name.mid(1).toLower();
}

std::optional<TimelineClip> shapeDisplayClip(const CanvasLayerStack& stack, const QUuid& clipID)
{
    for (const CanvasLayerView* layer : stack.layers()) {
        if (const auto* shape = dynamic_cast<const ShapeOverlayView*>(layer);
            shape && shape->fields().clip.id == clipID)
            return shape->displayClip();
    }
    return std::nullopt;
}

} // namespace

PreviewCanvasPicking::PreviewCanvasPicking(const PreviewPlayerInputs& inputs, EditorSession& session,
    PreviewPlayerState& state, PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries,
    const CanvasLayerStack& stack, const PreviewFrameContext& frame, CanvasSnapSession& snapSession)
    : m_inputs(inputs)
    , m_session(session)
    , m_state(state)
    , m_liveEdits(liveEdits)
    , m_queries(queries)
    , m_stack(stack)
    , m_frame(frame)
    , m_snapSession(snapSession)
{
}

const QList<TimelineClip>& PreviewCanvasPicking::documentClips() const
{
    if (!m_inputs.allTimelineClips.isEmpty())
        return m_inputs.allTimelineClips;
    return m_inputs.project ? m_inputs.project->timeline.clips : kNoPickDocumentClips;
}

bool PreviewCanvasPicking::passesGroupClip(
    const TimelineClip& clip, QPointF point, const QSizeF& canvas, bool maskExempt) const
{
    const QList<TimelineClip>& documents = documentClips();
    const std::optional<TimelineClip> group = CompoundLayer::clippingGroup(clip, documents);
    if (!group || !group->clipsToBounds)
        return true;
    const auto exempt = [&] { return maskExempt && CompoundLayer::isMaskSource(clip, documents); };
    if (group->isMaskGroup) {
        if (std::optional<TimelineClip> mask = CompoundLayer::maskSource(*group, documents)) {
            mask->transform = CompoundLayer::pose(*mask, m_liveEdits.layerPreviewTime(*mask));
            if (std::optional<QPainterPath> path = ShapePathBoolean::canvasPath(*mask, canvas)) {
                path->setFillRule(Qt::WindingFill);
                return path->contains(point) || exempt();
            }
        }
    }
    const LayerTransform groupPose = CompoundLayer::pose(*group, m_liveEdits.layerPreviewTime(*group));
    return CanvasPickGeometry::groupRectHit(point, groupPose, canvas) || exempt();
}

QList<CanvasPickCandidate> PreviewCanvasPicking::layerPickCandidates(
    QPointF canvasPoint, const PreviewStageGeometry& geometry) const
{
    QList<CanvasPickCandidate> candidates;
    if (!m_inputs.project)
        return candidates;
    const double k = pickPixelsPerPoint(geometry);
    const QPointF p = canvasPoint / k;
    const QSizeF canvas = geometry.canvasPixels / k;
    const PreviewFrameContext& frame = m_frame;
    const auto pose
        = [&](const TimelineClip& clip) { return CompoundLayer::pose(clip, m_liveEdits.layerPreviewTime(clip)); };
    const auto add = [&](const TimelineClip& clip, const QString& fallback) {
        candidates.append({ clip.id, CanvasPickGeometry::title(clip.label, fallback) });
    };
    const auto boxed = [&](const TimelineClip& clip, const QString& fallback, bool groupTest) {
        if (!m_queries.isEditableInCurrentScope(clip) || !CanvasPickGeometry::rotatedBoxHit(p, pose(clip), canvas))
            return;
        if (groupTest && !passesGroupClip(clip, p, canvas, false))
            return;
        add(clip, fallback);
    };
    const auto clips = [&](const QList<TimelineClip>& list, const QString& fallback, bool groupTest) {
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            boxed(*it, fallback, groupTest);
    };
    const auto slotClips = [&](const QList<OverlayPlaybackSlot>& list, const QString& fallback, bool groupTest) {
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            boxed(it->clip, fallback, groupTest);
    };

    clips(frame.activeTextClips, QStringLiteral("Text"), true);
    clips(frame.activeOverlayClips, QStringLiteral("Image"), true);
    slotClips(frame.activeVideoOverlaySlots, QStringLiteral("Video"), true);
    for (auto it = frame.activeShapeClips.crbegin(); it != frame.activeShapeClips.crend(); ++it) {
        const TimelineClip& clip = *it;
        if (!m_queries.isEditableInCurrentScope(clip))
            continue;
        const double t = m_liveEdits.layerPreviewTime(clip);
        const ShapeClipStyle style = pickShapeStyle(clip, t - clip.start.seconds);
        if (!CanvasPickGeometry::shapeHit(p, CompoundLayer::pose(clip, t), style, canvas)
            || !passesGroupClip(clip, p, canvas, true))
            continue;
        add(clip, ShapeClipStyle::kindDisplayName(style.kind));
    }
    slotClips(frame.activeExtraMainVideoSlots, QStringLiteral("Main"), false);
    if (m_inputs.project->webcam.visible)
        slotClips(frame.activeCameraSlots, QStringLiteral("Camera"), false);
    if (const std::optional<TimelineClip>& screen = frame.activeScreenClip; screen
        && m_queries.isEditableInCurrentScope(*screen)
        && (m_inputs.selectedClipIDs.isEmpty() || m_inputs.selectedClipIDs.contains(screen->id))) {
        const double g = CanvasPickGeometry::kBoxGrowth;
        const QRectF plate = m_queries.screenPlateBounds(*screen, m_liveEdits.layerPreviewTime(*screen), canvas, frame)
                                 .adjusted(-g, -g, g, g);
        if (plate.left() <= p.x() && p.x() < plate.right() && plate.top() <= p.y() && p.y() < plate.bottom())
            add(*screen, QStringLiteral("Screen"));
    }
    clips(frame.activeGroupClips, QStringLiteral("Group"), false);
    return candidates;
}

QList<CanvasLayerBounds> PreviewCanvasPicking::layerPickBounds(const PreviewStageGeometry& geometry) const
{
    QList<CanvasLayerBounds> bounds;
    if (!m_inputs.project)
        return bounds;
    const double k = pickPixelsPerPoint(geometry);
    const QSizeF canvas = geometry.canvasPixels / k;
    const QTransform toPixels = QTransform::fromScale(k, k);
    const PreviewFrameContext& frame = m_frame;
    // Clips that cannot be edited in the open scope are left out.
    const auto add = [&](const TimelineClip& clip, const QRectF& rect) {
        if (m_queries.isEditableInCurrentScope(clip))
            bounds.append({ clip.id, toPixels.mapRect(rect) });
    };
    const auto box = [&](const TimelineClip& clip) {
        add(clip, CanvasPickGeometry::box(CompoundLayer::pose(clip, m_liveEdits.layerPreviewTime(clip)), canvas));
    };
    for (const TimelineClip& clip : frame.activeShapeClips)
        box(clip);
    for (const TimelineClip& clip : frame.activeOverlayClips)
        box(clip);
    for (const TimelineClip& clip : frame.activeTextClips)
        box(clip);
    for (const OverlayPlaybackSlot& slot : frame.activeVideoOverlaySlots)
        box(slot.clip);
    for (const OverlayPlaybackSlot& slot : frame.activeExtraMainVideoSlots)
        box(slot.clip);
    if (m_inputs.project->webcam.visible) {
        for (const OverlayPlaybackSlot& slot : frame.activeCameraSlots)
            box(slot.clip);
    }
    if (const std::optional<TimelineClip>& screen = frame.activeScreenClip)
        add(*screen, m_queries.screenPlateBounds(*screen, m_liveEdits.layerPreviewTime(*screen), canvas, frame));
    for (const TimelineClip& clip : frame.activeGroupClips)
        box(clip);
    return bounds;
}

bool PreviewCanvasPicking::chromePassThrough(
    QPointF canvasPoint, const QUuid& clipID, const PreviewStageGeometry& geometry) const
{
    const QSizeF points = geometry.fitted.size();
    const QSizeF pixels = geometry.canvasPixels;
    if (points.width() <= 0 || points.height() <= 0 || pixels.width() <= 0 || pixels.height() <= 0)
        return false;
    // The chrome measures in stage points; one stage point is the bridge's unit.
    const QPointF stagePoint(
        canvasPoint.x() * points.width() / pixels.width(), canvasPoint.y() * points.height() / pixels.height());
    for (const CanvasLayerView* layer : m_stack.layers()) {
        // A text on a path slides along it: the stage's gesture takes the press.
        if (const auto* text = dynamic_cast<const TextOverlayView*>(layer);
            text && text->fields().clip.id == clipID && text->fields().switches.isInteractive) {
            if (const std::optional<QRectF> hit = text->pathHitRect())
                return hit->contains(stagePoint);
        }
        const std::optional<CanvasChromeConfig> config = layer->chromeConfig();
        if (!config || config->clip.id != clipID)
            continue;
        const CanvasChromeGeometry chrome(*config, QTransform());
        return chrome.passesThrough(chrome.local(stagePoint));
    }
    return false;
}

const TimelineClip* PreviewCanvasPicking::previewClip(const QUuid& clipID, const QList<TimelineClip>& clips) const
{
    return timelineClip(clips, clipID);
}

QString PreviewCanvasPicking::selectedTitle(const QUuid& clipID) const
{
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    const TimelineClip* clip = previewClip(clipID, clips);
    if (!clip)
        return QStringLiteral("Layer");
    // The stored style names a shape here; picking names it by the style at the playhead.
    const QString fallback
        = clip->shapeStyle ? ShapeClipStyle::kindDisplayName(clip->shapeStyle->kind) : storedKindTitle(clip->kind);
    return CanvasPickGeometry::title(clip->label, fallback);
}

LayerTransform PreviewCanvasPicking::materializedBridgeStartTransform(
    const TimelineClip& clip, const QSizeF& canvasSize) const
{
    const double t = m_liveEdits.layerPreviewTime(clip);
    LayerTransform sampled = CompoundLayer::pose(clip, t);
    if (!clip.isPrimaryMainPicture() || !CanvasScreenPlate::isFullCanvasFrame(sampled))
        return sampled;
    // The untouched plate is drawn inside the canvas layout, not over the whole canvas.
    const LayerTransform plate
        = LayerFrameStyle::transform(m_queries.screenPlateBounds(clip, t, canvasSize, m_frame), canvasSize);
    sampled.x = plate.x;
    sampled.y = plate.y;
    sampled.width = plate.width;
    sampled.height = plate.height;
    return sampled;
}

void PreviewCanvasPicking::beginBridgeMove(const QUuid& clipID, const PreviewStageGeometry& geometry)
{
    m_state.bridgeMoveBaselines.clear();
    m_state.bridgeMoveStartTransforms.clear();
    m_state.bridgeMovePrimaryID = clipID;
    const QSet<QUuid>& selected = m_inputs.selectedClipIDs;
    const QSet<QUuid> moved = selected.contains(clipID) && selected.size() >= 2 ? selected : QSet<QUuid> { clipID };
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    for (const QUuid& id : moved) {
        const TimelineClip* clip = previewClip(id, clips);
        if (!clip || !m_queries.isEditableInCurrentScope(*clip))
            continue;
        // A shape moves what it shows: its pose and style at its time.
        if (const std::optional<TimelineClip> shown = shapeDisplayClip(m_stack, id)) {
            m_state.bridgeMoveBaselines.insert(id, *shown);
            m_state.bridgeMoveStartTransforms.insert(id, shown->transform);
            continue;
        }
        m_state.bridgeMoveBaselines.insert(id, *clip);
        m_state.bridgeMoveStartTransforms.insert(id, materializedBridgeStartTransform(*clip, geometry.canvasPixels));
    }
}

void PreviewCanvasPicking::applyBridgeMove(
    const QUuid& clipID, QSizeF delta, const PreviewStageGeometry& geometry, bool commit)
{
    if (m_state.bridgeMovePrimaryID != clipID && !m_state.bridgeMoveBaselines.contains(clipID))
        return;
    if (m_state.bridgeMoveBaselines.isEmpty())
        return;
    double dx = delta.width() / std::max(geometry.canvasPixels.width(), 1.0);
    double dy = delta.height() / std::max(geometry.canvasPixels.height(), 1.0);
    const QUuid primary = m_state.bridgeMovePrimaryID.value_or(clipID);
    if (const auto start = m_state.bridgeMoveStartTransforms.constFind(primary);
        start != m_state.bridgeMoveStartTransforms.cend() && m_inputs.project) {
        LayerTransform proposed = *start;
        proposed.x += dx;
        proposed.y += dy;
        const CanvasSettings& canvas = m_inputs.project->canvas;
        const CanvasSnapEngine::Result snapped
            = CanvasSnapEngine::snapMove(proposed, canvas.guides, canvas.snapToGuides, canvas.snapThreshold);
        m_snapSession.setActiveVertical(snapped.snappedVertical);
        m_snapSession.setActiveHorizontal(snapped.snappedHorizontal);
        dx = snapped.transform.x - start->x;
        dy = snapped.transform.y - start->y;
    }
    // The primary first, so its edit lands before the rest of the selection's.
    QList<QUuid> order;
    if (m_state.bridgeMoveBaselines.contains(primary))
        order.append(primary);
    for (auto it = m_state.bridgeMoveBaselines.cbegin(); it != m_state.bridgeMoveBaselines.cend(); ++it) {
        if (it.key() != primary)
            order.append(it.key());
    }
    for (const QUuid& id : order) {
        const auto start = m_state.bridgeMoveStartTransforms.constFind(id);
        if (start == m_state.bridgeMoveStartTransforms.cend())
            continue;
        const TimelineClip& baseline = m_state.bridgeMoveBaselines[id];
        TimelineClip moved = baseline;
        moved.transform = *start;
        moved.transform.x += dx;
        moved.transform.y += dy;
        if (commit)
            m_liveEdits.finishCanvasLive(baseline, moved);
        else
            m_liveEdits.setCanvasLive(moved);
    }
    if (commit) {
        m_state.bridgeMoveBaselines.clear();
        m_state.bridgeMoveStartTransforms.clear();
        m_state.bridgeMovePrimaryID.reset();
    }
}

void PreviewCanvasPicking::cancelBridgeMove()
{
    for (auto it = m_state.bridgeMoveBaselines.cbegin(); it != m_state.bridgeMoveBaselines.cend(); ++it)
        m_liveEdits.dropCanvasLive(it.key());
    m_state.bridgeMoveBaselines.clear();
    m_state.bridgeMoveStartTransforms.clear();
    m_state.bridgeMovePrimaryID.reset();
}

bool PreviewCanvasPicking::beginCanvasTextEdit(const QUuid& clipID)
{
    if (m_inputs.canvasTool != CanvasEditTool::select && m_inputs.canvasTool != CanvasEditTool::rotate)
        return false;
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    const TimelineClip* clip = previewClip(clipID, clips);
    if (!clip)
        return false;
    if (clip->kind != ClipKind::caption && clip->kind != ClipKind::title && !clip->textStyle)
        return false;
    if (clip->textStyle && clip->textStyle->followsPath())
        return false; // text on a path is not edited in place
    PreviewSessionEdits::setEditingTextClipID(m_session, clipID);
    PreviewSessionEdits::setPlaying(m_session, false);
    return true;
}

bool PreviewCanvasPicking::insertPathPoint(
    const QUuid& clipID, QPointF canvasPoint, const PreviewStageGeometry& geometry)
{
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    const TimelineClip* found = previewClip(clipID, clips);
    if (!found)
        return false;
    const TimelineClip clip = *found;
    const double t = m_liveEdits.layerPreviewTime(clip);
    const double local = t - clip.start.seconds;
    ShapeClipStyle style = pickShapeStyle(clip, local);
    if (style.kind != ShapeClipStyle::Kind::path || style.pathPoints.size() < 2)
        return false;
    const double k = pickPixelsPerPoint(geometry);
    const LayerTransform pose
        = LayerKeyframeSampler::transform(local, clip.transform, clip.keyframes, clip.autoAnimate);
    const QRectF box = CanvasPickGeometry::box(pose, geometry.canvasPixels / k);
    const QPointF inBox = CanvasRotationMath::pointInLayerLocal(canvasPoint / k, box, pose.rotation);
    const QPointF uv(inBox.x() / std::max(box.width(), 1.0), inBox.y() / std::max(box.height(), 1.0));

    std::optional<int> selectedIndex;
    if (const std::optional<qsizetype> vertex
        = ShapeClipStyle::nearestVertexIndex(uv, style.pathPoints, PreviewPenTool::kVertexHitRadius)) {
        if (std::optional<QList<PathPoint>> toggled = ShapeClipStyle::togglingSmooth(*vertex, style.pathPoints)) {
            style.pathPoints = *toggled;
            selectedIndex = int(*vertex);
        }
    }
    if (!selectedIndex) {
        const std::optional<ShapeClipStyle::PathInsert> insert = ShapeClipStyle::insertPoint(uv, style.pathPoints);
        if (!insert)
            return false;
        insert->apply(style.pathPoints);
        selectedIndex = int(insert->insertIndex);
    }
    TimelineClip edited = clip;
    edited.shapeStyle = style;
    // The pose as drawn: writing the edit at the playhead must not move an animated layer.
    edited.transform = pose;
    PreviewSessionEdits::setSelectedPathPointIndex(m_session, selectedIndex);
    m_liveEdits.finishCanvasLive(clip, edited);
    return true;
}

bool PreviewCanvasPicking::openLayer(const QUuid& clipID) const
{
    for (const CanvasLayerView* layer : m_stack.layers()) {
        const auto* group = dynamic_cast<const GroupLayerView*>(layer);
        if (!group || group->fields().clip.id != clipID)
            continue;
        if (!group->fields().onOpen)
            return false;
        group->fields().onOpen();
        return true;
    }
    return false;
}

CanvasEditorBridge::PickHandlers PreviewCanvasPicking::handlers(
    const PreviewStageGeometry& geometry, bool selectTool, bool moveTool) const
{
    const PreviewPlayerInputs& inputs = m_inputs;
    auto* self = const_cast<PreviewCanvasPicking*>(this);
    const PreviewStageGeometry* g = &geometry;
    CanvasEditorBridge::PickHandlers pick;
    pick.enabled = selectTool;
    pick.marqueeEnabled = moveTool;
    pick.moveEnabled = moveTool;
    pick.selectedIDs = inputs.selectedClipIDs;
    pick.candidatesAt = [self, g](QPointF point) { return self->layerPickCandidates(point, *g); };
    pick.layerBounds = [self, g] { return self->layerPickBounds(*g); };
    pick.selectedTitle = [self](const QUuid& id) { return self->selectedTitle(id); };
    pick.chromePassThrough
        = [self, g](QPointF point, const QUuid& id) { return self->chromePassThrough(point, id, *g); };
    pick.onTextDoubleClick = [self](const QUuid& id) { return self->beginCanvasTextEdit(id); };
    pick.onLayerDoubleClick = [self](const QUuid& id) { return self->openLayer(id); };
    pick.onPathDoubleClick = [self, g](const QUuid& id, QPointF point) { return self->insertPathPoint(id, point, *g); };
    pick.onMoveBegin = [self, g](const QUuid& id) { self->beginBridgeMove(id, *g); };
    pick.onMoveLive = [self, g](const QUuid& id, QSizeF delta) { self->applyBridgeMove(id, delta, *g, false); };
    pick.onMoveEnd = [self, g](const QUuid& id, QSizeF delta) { self->applyBridgeMove(id, delta, *g, true); };
    pick.onMoveCancel = [self](const QUuid&) { self->cancelBridgeMove(); };
    pick.onMarqueeLive = [self](std::optional<QRectF> rect) { self->m_state.marqueeCanvasRect = rect; };
    pick.onPick = inputs.onSelectClip;
    pick.onSelectClips = inputs.onSelectClips;
    pick.onToggleClip = inputs.onToggleClip;
    pick.onBackgroundTap = inputs.onBackgroundTap;
    pick.onFlipHorizontal = inputs.onCanvasFlipHorizontal;
    pick.onFlipVertical = inputs.onCanvasFlipVertical;
    pick.onDeleteSelection = inputs.onDeleteCanvasSelection;
    pick.onGroupSelection = inputs.onGroupSelection;
    pick.canGroupSelection = inputs.canGroupSelection;
    pick.onUngroupSelection = inputs.onUngroupSelection;
    pick.canUngroupSelection = inputs.canUngroupSelection;
    return pick;
}

} // namespace velotrine
