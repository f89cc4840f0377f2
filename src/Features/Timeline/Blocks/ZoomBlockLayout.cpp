#include "Features/Timeline/Blocks/ZoomBlockLayout.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Features/Timeline/Panel/TimelineDurationBadge.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"

#include <algorithm>

namespace velotrine::ZoomBlockLayout {

PictureSpan pictureSpanOf(const VelotrineProject* project)
{
    if (!project)
        return std::nullopt;
    return SmartZoomEngine::pictureSpan(project->timeline.clips);
}

ZoomGeometry resolvedZoom(const ZoomBlock& zoom, const TimelinePanelState& state, const PictureSpan& span)
{
    if (const auto preview = state.zoomPreview.constFind(zoom.id); preview != state.zoomPreview.cend())
        return *preview;
    const double s = zoom.range.start.seconds;
    const double e = zoom.range.end.seconds;
    if (!span)
        return { s, e };
    const auto [lo, hi] = *span;
    const double start = std::min(std::max(s, lo), hi);
    double end = std::min(std::max(e, lo), hi);
    if (start + ZoomLayout::kMinimumBlockSeconds > end)
        end = std::min(start + ZoomLayout::kMinimumBlockSeconds, hi);
    return { start, end };
}

ZoomGeometry zoomHitGeometry(const ZoomBlock& zoom, const ZoomGeometry& visual, const TimelinePanelState& state)
{
    const ZoomDragBuffer& buffer = state.zoomDragBuffer;
    if (buffer.edgeID == zoom.id && buffer.edgeOrigin)
        return *buffer.edgeOrigin;
    if (state.dragSession)
        if (const auto* edge = std::get_if<DragSession::ZoomEdge>(&state.dragSession->kind);
            edge && edge->id == zoom.id)
            return edge->origin;
    if (buffer.isMoveActive)
        if (const auto origin = buffer.origins.constFind(zoom.id); origin != buffer.origins.cend())
            return *origin;
    if (state.dragSession)
        if (const auto* move = std::get_if<DragSession::ZoomMove>(&state.dragSession->kind);
            move && move->ids.contains(zoom.id))
            if (const auto origin = move->origins.constFind(zoom.id); origin != move->origins.cend())
                return *origin;
    return visual;
}

QString label(const ZoomBlock& zoom)
{
    return (zoom.isManual ? QStringLiteral("ZOOM ") : QStringLiteral("SMART "))
        + ZoomLayout::magnificationLabel(zoom.strength);
}

double handleWidth(double hitWidth) { return clipEdgeHitWidth(hitWidth, nullptr); }

double blockHeight(double rowHeight) { return std::max(rowHeight < 28 ? rowHeight - 2 : rowHeight - 6, 8.0); }

Block layout(const ZoomBlock& zoom, const TimelineRowContext& row, const TimelinePanelState& state,
    const PictureSpan& span, bool selected)
{
    Block out;
    out.id = zoom.id;
    out.selected = selected;
    out.visual = resolvedZoom(zoom, state, span);
    out.hit = zoomHitGeometry(zoom, out.visual, state);
    const double pps = row.pixelsPerSecond;
    const double height = blockHeight(row.rect.height());
    const double top = (row.rect.height() - height) / 2;
    const double visualWidth = std::max((out.visual.end - out.visual.start) * pps, kMinimumWidth);
    const double hitWidth = std::max((out.hit.end - out.hit.start) * pps, kMinimumWidth);
    out.face = QRectF(row.laneX(out.visual.start), top, visualWidth, height);
    out.hitRect = QRectF(row.laneX(out.hit.start), top, hitWidth, height);
    out.handleWidth = handleWidth(hitWidth);
    auto ramp = [&](double seconds) { return std::max(std::min(seconds * pps, visualWidth * 0.2), 2.0); };
    out.entryRampWidth = ramp(zoom.entryDuration);
    out.exitRampWidth = ramp(zoom.exitDuration);
    out.showsBadge = selected && visualWidth > TimelineDurationBadge::kZoomMinimumWidth;
    return out;
}

QList<Block> layoutVisible(const QList<ZoomBlock>& zooms, const TimelineRowContext& row,
    const TimelinePanelState& state, const PictureSpan& span, const QSet<QUuid>& selected, double left, double right)
{
    QList<Block> out;
    for (const ZoomBlock& zoom : zooms) {
        Block block = layout(zoom, row, state, span, selected.contains(zoom.id));
        const QRectF reach = block.face.united(block.hitRect);
        if (reach.right() < left || reach.left() > right)
            continue;
        out.append(std::move(block));
    }
    return out;
}

bool isNearBlock(const QList<ZoomBlock>& zooms, double seconds)
{
    return std::any_of(zooms.cbegin(), zooms.cend(), [seconds](const ZoomBlock& zoom) {
        return seconds >= zoom.range.start.seconds - kNearBlockSeconds
            && seconds < zoom.range.end.seconds + kNearBlockSeconds;
    });
}

std::optional<Ghost> hoverGhost(
    std::optional<double> hoverX, double hoverSeconds, const VelotrineProject* project, const TimelineRowContext& row)
{
    if (!hoverX || row.isLocked)
        return std::nullopt;
    if (project && isNearBlock(project->timeline.zooms, hoverSeconds))
        return std::nullopt;
    const double x = *hoverX;
    const double width
        = std::max(std::min(std::max(row.rect.width() - x, kGhostMinimumWidth), row.pixelsPerSecond * kGhostSeconds),
            kGhostMinimumWidth);
    const double height = std::max(row.rect.height() - 6, 1.0);
    return Ghost { QRectF(x, (row.rect.height() - height) / 2, width, height), hoverSeconds };
}

} // namespace velotrine::ZoomBlockLayout
