#include "Features/Timeline/Blocks/ClipBlockLayout.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ClipLink.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Timeline/Panel/TimelineClipLook.h"
#include "Features/Timeline/Panel/TimelineDurationBadge.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

bool clipBlockIsCaptionLike(const TimelineClip& clip)
{
    return clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.track == TrackKind::captions;
}

const QString& clipBlockToolTip()
{
    static const QString text = QStringLiteral(
        "Click to select · drag to move (up/down changes row) · edges to trim · drag up/down from a handle to change "
        "row · Alt-drag to marquee");
    return text;
}

const QString& clipLockedToolTip()
{
    static const QString text = QStringLiteral("Layer is locked — unlock the row to edit");
    return text;
}

} // namespace

double clipRowHeight(const TimelineClip& clip)
{
    namespace M = TimelinePanelMetrics;
    if (isCompactGraphicKind(clip.kind) || clip.track == TrackKind::captions || clip.track == TrackKind::keyDisplay)
        return M::kGraphicRowHeight;
    return M::kRowHeight;
}

double clipBlockHeight(double rowHeight) { return std::max(rowHeight >= 28 ? rowHeight - 6 : rowHeight - 2, 8.0); }

bool isLiveDragging(const QUuid& id, const TimelinePanelState& state)
{
    const ClipMoveBuffer& move = state.clipMoveBuffer;
    if (state.clipPreview.contains(id) || (move.isActive && move.ids.contains(id)) || move.edgeOrigins.contains(id)
        || move.edgeID == id)
        return true;
    if (state.dragSession)
        if (const auto* edge = std::get_if<DragSession::ClipEdge>(&state.dragSession->kind))
            return edge->id == id;
    return false;
}

ClipAbuts clipAbuts(const ClipGeometry& visual, const TimelineClip& clip, const TimelineClipIndex& index)
{
    ClipAbuts out;
    const std::vector<qsizetype>* lane = index.lane(clip.track, clip.layerIndex);
    if (!lane || lane->empty())
        return out;
    const double tolerance = kClipAbutTolerance;
    const auto sameParent = [&](const TimelineClipIndex::Record& record) { return record.parentID == clip.parentID; };
    const double end = visual.start + visual.duration;
    for (qsizetype i = index.firstIndex(*lane, end - tolerance); i < qsizetype(lane->size()); ++i) {
        const TimelineClipIndex::Record& record = index.records[std::size_t((*lane)[std::size_t(i)])];
        if (record.start > end + tolerance)
            break;
        if (record.id == clip.id || !sameParent(record))
            continue;
        if (std::abs(record.start - end) <= tolerance) {
            out.trailing = true;
            break;
        }
    }
    const double lookBack = index.maxDurationByLane.value(TimelineClipIndex::LaneKey { clip.track, clip.layerIndex });
    for (qsizetype i = index.firstIndex(*lane, visual.start - lookBack - tolerance); i < qsizetype(lane->size()); ++i) {
        const TimelineClipIndex::Record& record = index.records[std::size_t((*lane)[std::size_t(i)])];
        if (record.start >= visual.start - 0.0001)
            break;
        if (record.id == clip.id || !sameParent(record))
            continue;
        if (std::abs(record.end - visual.start) <= tolerance) {
            out.leading = true;
            break;
        }
    }
    return out;
}

ClipGeometry edgeHitGeometry(const TimelineClip& clip, const ClipGeometry& visual, const TimelinePanelState& state)
{
    const ClipMoveBuffer& move = state.clipMoveBuffer;
    if (const auto found = move.edgeOrigins.constFind(clip.id); found != move.edgeOrigins.cend())
        return *found;
    if (move.edgeID == clip.id && move.edgeOrigin)
        return *move.edgeOrigin;
    if (state.dragSession)
        if (const auto* edge = std::get_if<DragSession::ClipEdge>(&state.dragSession->kind);
            edge && edge->id == clip.id)
            return edge->origin;
    if (move.isActive)
        return move.origins.value(clip.id, visual);
    return visual;
}

double clipEdgeHitWidth(double width, const TimelineClip* clip)
{
    const double raw
        = clip && clipBlockIsCaptionLike(*clip) ? std::max(8.0, (width - 12) * 0.5) : std::max(6.0, (width - 16) * 0.5);
    return std::min(raw, TimelinePanelMetrics::kHandleWidth);
}

bool isClipLocked(const TimelineClip& clip, const VelotrineProject* project)
{
    if (!project || project->timeline.lockedLanes.isEmpty())
        return false;
    const std::int64_t layer = supportsMultipleLanes(clip.track) ? std::max<std::int64_t>(clip.layerIndex, 0) : 0;
    return project->timeline.lockedLanes.contains(TimelineLane::of(clip.track, layer).id());
}

ClipBlockLayout ClipBlockLayout::make(const TimelineClip& clip, const ClipBlockEnvironment& env)
{
    static const TimelinePanelState kNoState;
    static const QSet<QUuid> kNoIDs;
    const TimelinePanelState& state = env.state ? *env.state : kNoState;
    const QSet<QUuid>& selectedClips = env.selectedClipIDs ? *env.selectedClipIDs : kNoIDs;
    const QSet<QUuid>& selectedKeys = env.selectedKeyframeIDs ? *env.selectedKeyframeIDs : kNoIDs;
    const double pps = env.pixelsPerSecond;
    const double gutter = TimelinePanelMetrics::kTrackGutter;

    ClipBlockLayout b;
    b.id = clip.id;
    b.visual = state.clipPreview.value(clip.id, ClipGeometry { clip.start.seconds, clip.duration.seconds });
    b.startX = (b.visual.start - env.timeOrigin) * pps + gutter;
    b.endX = (b.visual.start + b.visual.duration - env.timeOrigin) * pps + gutter;
    b.visualW = std::max(b.endX - b.startX, 1.0);
    b.rowH = clipRowHeight(clip);
    b.blockH = clipBlockHeight(b.rowH);
    b.top = (env.laneHeight - b.blockH) / 2;
    b.selected = selectedClips.contains(clip.id);
    b.audio = isAudioTrack(clip.track);
    b.silent = clip.isMuted || clip.volume <= 0.0001;
    b.liveDragging = isLiveDragging(clip.id, state);
    b.locked = isClipLocked(clip, env.project);
    b.isGroup = clip.kind == ClipKind::group;
    static const TimelineDocument::ClipIndex kNoPositions;
    const TimelineDocument::ClipIndex& positions = env.index ? env.index->recordIndexByID : kNoPositions;
    b.opacity = env.project && env.project->timeline.isClipHidden(clip, positions) ? 0.18 : 1.0;
    b.fill = TimelineClipLook::fillColor(clip);
    b.compact
        = b.visualW < kClipStubBelowWidth && !b.selected && !b.liveDragging && !state.clipPreview.contains(clip.id);

    b.hit = edgeHitGeometry(clip, b.visual, state);
    b.zoneX = (b.hit.start - env.timeOrigin) * pps + gutter;
    b.zoneW = std::max(b.hit.duration * pps, kClipZoneMinimumWidth);
    b.edgeW = clipEdgeHitWidth(b.zoneW, &clip);

    if (b.compact) {
        b.fillOpacity = 0.7;
        b.drawnW = b.visualW;
        b.layers = {};
        b.layers.label = false;
        return b;
    }

    if (env.index) {
        const ClipAbuts abuts = clipAbuts(b.visual, clip, *env.index);
        b.abutsLeading = abuts.leading;
        b.abutsTrailing = abuts.trailing;
    }
    b.leadingRadius = b.abutsLeading ? 0 : 4;
    b.trailingRadius = b.abutsTrailing ? 0 : 4;
    b.drawnW = b.abutsTrailing ? b.visualW + 1 : b.visualW;
    b.fillOpacity = b.selected ? 0.92 : b.audio ? 0.48 : 0.55;
    b.borderWidth = b.selected && b.audio ? 2.25 : 1.5;
    b.borderColor = !b.selected ? QColor(Qt::transparent)
        : b.audio               ? VelotrineChromeContext::palette().brandAccent
                                : withOpacity(Qt::white, 0.95);

    b.label = TimelineClipLook::label(clip, TimelineClipLook::groupChildCount(clip, env.index));
    const bool standardRow = b.rowH >= 28;
    b.labelSize = standardRow ? 10 : 8;
    b.labelPadding = standardRow ? 8 : 4;

    b.layers.media = !b.liveDragging;
    b.layers.label = true;
    b.layers.linkBadge = ClipLink::isLinked(clip) && b.drawnW > 24 && standardRow;
    b.layers.durationBadge = b.selected && b.drawnW > TimelineDurationBadge::kClipMinimumWidth;
    b.layers.border = b.selected;
    b.layers.grips = b.selected;
    b.layers.diamonds = !clip.keyframes.isEmpty() && standardRow;
    b.badgeSeconds = b.visual.duration;
    b.badgeCompact = b.rowH < TimelineDurationBadge::kCompactBelowRowHeight;

    const QHash<QUuid, double>& liveKeys = state.keyframeTimePreview;
    for (const LayerKeyframe& key : clip.keyframes) {
        const double t = liveKeys.value(key.id, key.time);
        if (b.layers.diamonds) {
            const double x = std::min(std::max(t * pps, 5.0), std::max(b.drawnW - 5, 5.0));
            b.diamonds.append(Diamond { key.id, QPointF(x, b.blockH / 2), selectedKeys.contains(key.id) });
        }
        if (b.selected) {
            const double x = (b.hit.start + t - env.timeOrigin) * pps + gutter;
            b.keyHandles.append(KeyHandle { key.id, QRectF(x - 5, b.top + b.blockH / 2 - 7, 10, 14) });
        }
    }
    b.toolTip = b.locked ? clipLockedToolTip() : clipBlockToolTip();
    return b;
}

} // namespace velotrine
