#include "Features/Editor/Preview/PreviewCanvasPicking.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/Layers/ScreenLayerViews.h"
#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"

#include <QTransform>

#include <algorithm>

namespace velotrine {

namespace {

template <typename Fields> const TimelineClip* clipOf(const CanvasLayerView& layer)
{
    if (const auto* view = dynamic_cast<const ClipLayerView<Fields>*>(&layer))
        return &view->fields().clip;
    return nullptr;
}

// The clip a layer of the stack shows, when it shows one.
const TimelineClip* layerClip(const CanvasLayerView& layer)
{
    if (const auto* screen = dynamic_cast<const ScreenCanvasLayerView*>(&layer))
        return &screen->fields().main.clip;
    for (const TimelineClip* clip :
        { clipOf<OverlayLayerFields>(layer), clipOf<GroupLayerFields>(layer), clipOf<TextOverlayFields>(layer),
            clipOf<ShapeOverlayFields>(layer), clipOf<VideoOverlayFields>(layer), clipOf<CameraPiPFields>(layer) }) {
        if (clip)
            return clip;
    }
    return nullptr;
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

// Stage canvas points (the layers' own measure) to canvas units.
QTransform toCanvasUnits(const PreviewStageGeometry& geometry)
{
    const QSizeF points = geometry.fitted.size();
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    return QTransform::fromScale(
        geometry.canvasPixels.width() / points.width(), geometry.canvasPixels.height() / points.height());
}

struct PickableLayer {
    QUuid id;
    QPainterPath outline; // canvas units
};

// Front to back.
QList<PickableLayer> pickableLayers(const CanvasLayerStack& stack, const PreviewStageGeometry& geometry)
{
    const QTransform scale = toCanvasUnits(geometry);
    QList<PickableLayer> layers;
    const QList<const CanvasLayerView*> all = stack.layers();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const TimelineClip* clip = layerClip(**it);
        if (!clip || !(*it)->switches().selectInteractive)
            continue;
        const QPainterPath outline = (*it)->hitShape();
        if (outline.isEmpty())
            continue;
        layers.append({ clip->id, scale.map(outline) });
    }
    return layers;
}

} // namespace

PreviewCanvasPicking::PreviewCanvasPicking(const PreviewPlayerInputs& inputs, PreviewBindings& bindings,
    PreviewPlayerState& state, PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries,
    const CanvasLayerStack& stack)
    : m_inputs(inputs)
    , m_bindings(bindings)
    , m_state(state)
    , m_liveEdits(liveEdits)
    , m_queries(queries)
    , m_stack(stack)
{
}

QList<CanvasPickCandidate> PreviewCanvasPicking::layerPickCandidates(
    QPointF canvasPoint, const PreviewStageGeometry& geometry) const
{
    QList<CanvasPickCandidate> candidates;
    for (const PickableLayer& layer : pickableLayers(m_stack, geometry)) {
        if (layer.outline.contains(canvasPoint))
            candidates.append({ layer.id, selectedTitle(layer.id) });
    }
    return candidates;
}

QList<CanvasLayerBounds> PreviewCanvasPicking::layerPickBounds(const PreviewStageGeometry& geometry) const
{
    QList<CanvasLayerBounds> bounds;
    for (const PickableLayer& layer : pickableLayers(m_stack, geometry))
        bounds.append({ layer.id, layer.outline.boundingRect() });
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
    const auto found = std::find_if(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.id == clipID; });
    return found != clips.end() ? &*found : nullptr;
}

QString PreviewCanvasPicking::selectedTitle(const QUuid& clipID) const
{
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    const TimelineClip* clip = previewClip(clipID, clips);
    if (!clip)
        return QStringLiteral("Layer");
    if (clip->label) {
        const QString trimmed = clip->label->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    if (clip->shapeStyle && (clip->kind == ClipKind::shape || clip->kind == ClipKind::path))
        return ShapeClipStyle::kindDisplayName(clip->shapeStyle->kind);
    return displayName(clip->kind);
}

void PreviewCanvasPicking::beginBridgeMove(const QUuid& clipID)
{
    m_state.bridgeMoveBaselines.clear();
    m_state.bridgeMoveStartTransforms.clear();
    m_state.bridgeMovePrimaryID = clipID;
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    QList<QUuid> moved { clipID };
    for (const QUuid& id : m_inputs.selectedClipIDs) {
        if (id != clipID && m_inputs.selectedClipIDs.contains(clipID))
            moved.append(id);
    }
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
        const double local = m_liveEdits.layerPreviewTime(*clip) - clip->start.seconds;
        m_state.bridgeMoveStartTransforms.insert(
            id, LayerKeyframeSampler::transform(local, clip->transform, clip->keyframes, clip->autoAnimate));
    }
}

void PreviewCanvasPicking::applyBridgeMove(
    const QUuid& clipID, QSizeF delta, const PreviewStageGeometry& geometry, bool commit)
{
    if (m_state.bridgeMovePrimaryID != clipID || geometry.canvasPixels.isEmpty())
        return;
    const double dx = delta.width() / geometry.canvasPixels.width();
    const double dy = delta.height() / geometry.canvasPixels.height();
    // The primary first, so its edit lands before the rest of the selection's.
    QList<QUuid> order { clipID };
    for (auto it = m_state.bridgeMoveBaselines.cbegin(); it != m_state.bridgeMoveBaselines.cend(); ++it) {
        if (it.key() != clipID)
            order.append(it.key());
    }
    for (const QUuid& id : order) {
        const auto baseline = m_state.bridgeMoveBaselines.constFind(id);
        if (baseline == m_state.bridgeMoveBaselines.cend())
            continue;
        TimelineClip live = *baseline;
        live.transform = m_state.bridgeMoveStartTransforms.value(id, baseline->transform);
        live.transform.x += dx;
        live.transform.y += dy;
        if (commit)
            m_liveEdits.finishCanvasLive(*baseline, live);
        else
            m_liveEdits.setCanvasLive(live);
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
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    const TimelineClip* clip = previewClip(clipID, clips);
    if (!clip || !m_queries.isTextClip(*clip))
        return false;
    m_bindings.setEditingTextClipID(clipID);
    return true;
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
    pick.onMoveBegin = [self](const QUuid& id) { self->beginBridgeMove(id); };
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
