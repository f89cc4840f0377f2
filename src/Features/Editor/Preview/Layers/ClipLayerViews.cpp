#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Text/ResolvedTextPath.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Features/Editor/Preview/Layers/VideoOverlayStills.h"
#include "Render/Plate/CanvasScreenPlate.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr qsizetype kIdentitiesKept = 8192; // a large project's clips, about 100 bytes each

// Selected, with the chrome's tools live: the layer offers its chrome.
bool offersChrome(const CanvasLayerSwitches& on)
{
    return on.isSelected && (on.chromeInteractive || on.rotateToolActive);
}

// The chrome around `box` for `clip`, on the layer's canvas, with edge handles, the rotate tool and
// the layer's edit callbacks; the caller adds what its kind handles.
template <typename Fields> CanvasChromeConfig chromeAround(const Fields& fields, QRectF box, TimelineClip clip)
{
    CanvasChromeConfig config;
    config.box = box;
    config.canvasSize = fields.canvasSize;
    config.clip = std::move(clip);
    config.showsEdgeHandles = true;
    config.rotateToolActive = fields.switches.rotateToolActive;
    config.onLive = fields.callbacks.onLive;
    config.onCommit = fields.callbacks.onCommit;
    return config;
}

} // namespace

QString clipLayerIdentity(const QUuid& clipID)
{
    // Every view is built again on each refresh: the text of an id is made once, then shared.
    thread_local QHash<QUuid, QString> made;
    if (const auto found = made.constFind(clipID); found != made.cend())
        return *found;
    if (made.size() >= kIdentitiesKept)
        made.clear();
    return *made.insert(clipID, QStringLiteral("clip:") + clipID.toString(QUuid::WithoutBraces));
}

QString slotLayerIdentity(const QString& slotID) { return QStringLiteral("slot:") + slotID; }

template <typename Fields> LayerTransform ClipLayerView<Fields>::pose() const
{
    const TimelineClip& clip = this->m_fields.clip;
    return LayerKeyframeSampler::transform(
        this->m_fields.time - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
}

template <typename Fields> FrameLayer ClipLayerView<Fields>::frameLayer(FrameLayerKind kind) const
{
    FrameLayer layer;
    layer.kind = kind;
    layer.clipID = this->m_fields.clip.id;
    layer.seconds = this->m_fields.time;
    layer.backdrop = this->m_fields.invertMaskBackdrop;
    return layer;
}

template class ClipLayerView<OverlayLayerFields>;
template class ClipLayerView<GroupLayerFields>;
template class ClipLayerView<TextOverlayFields>;
template class ClipLayerView<ShapeOverlayFields>;
template class ClipLayerView<VideoOverlayFields>;
template class ClipLayerView<CameraPiPFields>;

OverlayLayerView::OverlayLayerView(OverlayLayerFields fields)
    : ClipLayerView(CanvasLayerKind::overlay, clipLayerIdentity(fields.clip.id), std::move(fields))
{
}

void OverlayLayerView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    layers.append(frameLayer(FrameLayerKind::image));
}

std::optional<CanvasChromeConfig> OverlayLayerView::chromeConfig() const
{
    if (!offersChrome(m_fields.switches))
        return std::nullopt;
    const QRectF box = contentRect();
    if (box.isEmpty())
        return std::nullopt;
    const LayerTransform posed = pose();
    TimelineClip posedClip = m_fields.clip;
    posedClip.transform = posed;
    CanvasChromeConfig config = chromeAround(m_fields, box, std::move(posedClip));
    config.cornerRadius = std::max(LayerFrameStyle::cornerRadius(posed, box.width(), box.height()), 0.0);
    config.minWidth = kMinimumChromeSide;
    config.minHeight = kMinimumChromeSide;
    config.keepAspect = posed.aspectLocked;
    // The handles are offered where the bridge passes their presses on: a square or rounded
    // mask (a circle has no corners, a path none to round).
    config.showsRadiusHandle = posed.maskShape == LayerTransform::MaskShape::rectangle
        || posed.maskShape == LayerTransform::MaskShape::rounded;
    return config;
}

GroupLayerView::GroupLayerView(GroupLayerFields fields)
    : ClipLayerView(CanvasLayerKind::group, clipLayerIdentity(fields.clip.id), std::move(fields))
{
}

void GroupLayerView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    FrameLayer layer = frameLayer(FrameLayerKind::group);
    layer.backdrop = false;
    layers.append(layer);
}

std::optional<CanvasChromeConfig> GroupLayerView::chromeConfig() const
{
    if (!offersChrome(m_fields.switches))
        return std::nullopt;
    for (const TimelineClip& child : m_fields.childClips) {
        if (CompoundLayer::pose(child, m_fields.time).invertMask)
            return std::nullopt;
    }
    const LayerTransform posed = pose();
    const QSizeF canvas = m_fields.canvasSize;
    const double w = std::max(kMinimumFrameSide, std::max(posed.width, kMinimumFrameFraction) * canvas.width());
    const double h = std::max(kMinimumFrameSide, std::max(posed.height, kMinimumFrameFraction) * canvas.height());
    TimelineClip posedClip = m_fields.clip;
    posedClip.transform = posed;
    CanvasChromeConfig config = chromeAround(m_fields,
        QRectF(posed.x * canvas.width() - w / 2, posed.y * canvas.height() - h / 2, w, h), std::move(posedClip));
    config.cornerRadius = std::max(CompoundLayer::chromeCornerRadius(posed, w, h), 0.0);
    config.minWidth = OverlayLayerView::kMinimumChromeSide;
    config.minHeight = OverlayLayerView::kMinimumChromeSide;
    config.keepAspect = false;
    config.showsRadiusHandle = posed.maskShape == LayerTransform::MaskShape::rounded;
    return config;
}

TextOverlayView::TextOverlayView(TextOverlayFields fields)
    : ClipLayerView(CanvasLayerKind::text, clipLayerIdentity(fields.clip.id), std::move(fields))
{
}

// An auto box is fitted on the project's canvas, as the export fits it; the stage lays the text
// out there too, so the chrome, the stage and the export show one box and one wrap.
LayerTransform TextOverlayView::pose() const
{
    LayerTransform posed = ClipLayerView::pose();
    const TextClipStyle style = resolvedStyle();
    if (style.boxSizing != TextClipStyle::BoxSizing::fixed && !style.pathClipID) {
        const QSizeF canvas = m_fields.exportCanvasSize.value_or(m_fields.canvasSize);
        posed = TextBoxFitting::fittedTransform(
            style, posed, canvas.width(), canvas.height(), m_fields.clip.kind != ClipKind::title);
    }
    return posed;
}

void TextOverlayView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    FrameLayer layer = frameLayer(FrameLayerKind::text);
    layer.backdrop = false;
    layer.motionHeld = m_fields.motionHeld;
    layer.selectionBackdrop
        = m_fields.switches.isSelected && !resolvedStyle().backgroundHex && !isOnPath() && !usesPosedPreview();
    layers.append(layer);
}

bool TextOverlayView::usesPosedPreview() const
{
    const LayerTransform posed = pose();
    const TextClipStyle style = resolvedStyle();
    return std::abs(posed.rotateX) > 0.05 || std::abs(posed.rotateY) > 0.05 || style.glyphBlur > 0.45
        || (style.warpAmount > 0.02 && !style.pathClipID);
}

// Sampled over the clip's own style, or its kind's default when it has none, as the renderer
// samples it: a key's style then takes the words and the path from that default too.
TextClipStyle TextOverlayView::resolvedStyle() const
{
    const TimelineClip& clip = m_fields.clip;
    const TextClipStyle base = clip.textStyle.value_or(clip.kind == ClipKind::caption
            ? TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"))
            : TextClipStyle::titleDefault(QStringLiteral("Title")));
    return LayerKeyframeSampler::textStyle(m_fields.time - clip.start.seconds, base, clip.keyframes, clip.autoAnimate)
        .value_or(base);
}

TimelineClip TextOverlayView::displayClip() const
{
    TimelineClip shown = m_fields.clip;
    shown.transform = pose();
    shown.textStyle = resolvedStyle();
    return shown;
}

// The path of the style drawn at the playhead, as the renderer draws it: a title keyed onto a
// path at one key only follows it there alone.
QList<QPointF> TextOverlayView::pathPoints() const
{
    const TextClipStyle style = resolvedStyle();
    if (!style.followsPath())
        return {};
    const QList<TimelineClip>* clips = m_fields.pathLookupClips.isEmpty() ? nullptr : &m_fields.pathLookupClips;
    const TimelineDocument* timeline = m_fields.project ? &m_fields.project->timeline : nullptr;
    return resolvedTextPath(style, m_fields.time, m_fields.canvasSize, clips, timeline);
}

std::optional<QRectF> TextOverlayView::pathHitRect() const
{
    const QList<QPointF> points = pathPoints();
    if (points.size() < 2)
        return std::nullopt;
    double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double g = kPathHitGrowth;
    return QRectF(left - g, top - g, std::max(right - left + 2 * g, kPathHitMinimum),
        std::max(bottom - top + 2 * g, kPathHitMinimum));
}

std::optional<CanvasChromeConfig> TextOverlayView::chromeConfig() const
{
    if (m_fields.isEditingText || !offersChrome(m_fields.switches))
        return std::nullopt;
    if (isOnPath())
        return std::nullopt; // dragged along its path instead
    const QRectF box = contentRect();
    if (box.isEmpty())
        return std::nullopt;
    CanvasChromeConfig config = chromeAround(m_fields, box, displayClip());
    config.minWidth = kMinimumChromeWidth;
    config.minHeight = kMinimumChromeHeight;
    config.syncEdited = [shown = *config.clip.textStyle](
                            const TimelineClip& edited) { return normalizeTextBoxSizing(edited, shown); };
    return config;
}

TimelineClip TextOverlayView::normalizeTextBoxSizing(const TimelineClip& edited, const TextClipStyle& shownStyle)
{
    TimelineClip sized = edited;
    const double limit = edited.kind == ClipKind::caption ? kCaptionWidthLimit : kTitleWidthLimit;
    sized.transform.width = std::min(std::max(edited.transform.width, kMinimumChromeWidth), limit);
    sized.transform.height = std::min(std::max(edited.transform.height, kMinimumChromeHeight), kHeightLimit);
    TextClipStyle style = edited.textStyle.value_or(shownStyle);
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    sized.textStyle = style;
    return sized;
}

VideoOverlayView::VideoOverlayView(VideoOverlayFields fields)
    : ClipLayerView(CanvasLayerKind::video, slotLayerIdentity(fields.slotID), std::move(fields))
{
}

std::optional<VideoOverlayView::StillFileInputs> VideoOverlayView::stillFileInputs() const
{
    const TimelineClip& clip = m_fields.clip;
    const MediaReference* reference = m_fields.project && !m_fields.packageURL.isEmpty()
        ? findMedia(m_fields.project->media, clip.mediaID)
        : nullptr;
    if (!reference)
        return std::nullopt;
    return StillFileInputs { m_fields.packageURL, reference->relativePath, m_fields.useOriginalPreview,
        m_fields.proxyMaxEdge };
}

// No player per layer: the preview composition decodes every playing overlay in step with the
// playhead, so the drift and seek thresholds of a per-layer player do not apply here. Every
// overlay names its still: the renderer shows stills for what the composition does not play
// (reversed clips, freeze frames, a track that did not load), so the paint never decodes.
void VideoOverlayView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    FrameLayer layer = frameLayer(FrameLayerKind::video);
    if (const std::optional<StillFileInputs> inputs = stillFileInputs()) {
        if (m_stillFileInputs != inputs) {
            m_stillFile = VideoOverlayStills::stillFile(
                inputs->packageURL, inputs->relativePath, inputs->useOriginalPreview, inputs->proxyMaxEdge);
            m_stillFileInputs = inputs;
        }
        const double edge = PreviewStillGrab::maxEdge(m_fields.useOriginalPreview, m_fields.proxyMaxEdge,
            m_fields.canvasSize.width(), m_fields.canvasSize.height());
        if (m_stillFile)
            VideoOverlayStills::setStill(layer, m_fields.clip, m_fields.time, *m_stillFile, edge);
    }
    layers.append(layer);
}

double VideoOverlayView::maskRadius() const
{
    const QRectF box = contentRect();
    const LayerTransform posed = pose();
    if (m_fields.polishLayout && m_fields.project && m_fields.project->canvas.isPolished)
        return CanvasScreenPlate::plateMaskRadius(posed, box.size(), *m_fields.polishLayout);
    return LayerFrameStyle::cornerRadius(posed, box.width(), box.height());
}

std::optional<CanvasChromeConfig> VideoOverlayView::chromeConfig() const
{
    if (!offersChrome(m_fields.switches))
        return std::nullopt;
    const QRectF box = contentRect();
    if (box.isEmpty())
        return std::nullopt;
    const LayerTransform posed = pose();
    TimelineClip posedClip = m_fields.clip;
    posedClip.transform = posed;
    CanvasChromeConfig config = chromeAround(m_fields, box, std::move(posedClip));
    config.cornerRadius = std::max(maskRadius(), 0.0);
    config.minWidth = kMinimumChromeSide;
    config.minHeight = kMinimumChromeSide;
    config.keepAspect = true;
    config.showsRadiusHandle
        = posed.maskShape != LayerTransform::MaskShape::circle && posed.maskShape != LayerTransform::MaskShape::path;
    config.circularOutline = posed.maskShape == LayerTransform::MaskShape::circle;
    return config;
}

CameraPiPView::CameraPiPView(CameraPiPFields fields)
    : ClipLayerView(CanvasLayerKind::camera, slotLayerIdentity(fields.slotID), std::move(fields))
{
}

void CameraPiPView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    FrameLayer layer = frameLayer(FrameLayerKind::webcam);
    layer.backdrop = false;
    layers.append(layer);
}

} // namespace velotrine
