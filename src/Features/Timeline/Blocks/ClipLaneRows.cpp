#include "Features/Timeline/Blocks/ClipLaneRows.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineCursors.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Timeline/Blocks/ClipBlockPainter.h"
#include "Features/Timeline/Blocks/VoiceoverGhost.h"
#include "Features/Timeline/Gestures/ClipBodyGesture.h"
#include "Features/Timeline/Gestures/ClipEdgeGesture.h"
#include "Features/Timeline/Gestures/ClipGestureHost.h"
#include "Features/Timeline/Gestures/KeyframeDragGesture.h"
#include "Features/Timeline/Gestures/LaneBackgroundGesture.h"
#include "Features/Timeline/Gestures/TransitionHandleGesture.h"
#include "Features/Timeline/Media/ClipMediaChrome.h"
#include "Features/Timeline/Menus/ClipContextMenu.h"
#include "Features/Timeline/Menus/TransitionHandleMenu.h"
#include "Features/Timeline/Panel/TimelineClipLook.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine {

namespace {

bool clipLaneRecordShowsAtLevel(const TimelineClipIndex& index, const TimelineClipIndex::Record& record)
{
    return !record.parentID || !index.recordIndexByID.contains(*record.parentID);
}

QList<const TimelineClip*> clipLaneInDocumentOrder(std::vector<qsizetype>& positions, const QList<TimelineClip>& clips)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<const TimelineClip*> out;
    out.reserve(qsizetype(positions.size()));
    for (qsizetype position : positions)
        if (position >= 0 && position < clips.size())
            out.append(&clips[position]);
    return out;
}

// Borders inside the shape: the path is inset by half the line.
void strokeClipLaneInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width)
{
    const double inset = width / 2;
    QPainterPath path;
    path.addRoundedRect(
        rect.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0), std::max(radius - inset, 0.0));
    painter.strokePath(path, QPen(color, width));
}

} // namespace

std::pair<double, double> ClipLaneSource::window(
    const std::optional<TimelineTimeScale::Window>& window, double timeOrigin)
{
    if (window)
        return { window->start, window->end };
    return { timeOrigin, timeOrigin + 20 };
}

bool isClipLane(const TimelineLane& lane)
{
    return lane.track != TrackKind::zoomPan && lane.track != TrackKind::keyDisplay && lane.track != TrackKind::markers;
}

QList<const TimelineClip*> clipsDisplayed(const TimelineLane& lane, const ClipLaneSource& source)
{
    if (!source.project || !source.state)
        return {};
    static const TimelineClipIndex kNoIndex;
    const TimelineClipIndex& index = source.index ? *source.index : kNoIndex;
    const TimelinePanelState& state = *source.state;
    const QList<TimelineClip>& clips = source.project->timeline.clips;
    const double lo = source.windowStart;
    const double hi = source.windowEnd;
    const QSet<QUuid> pinned = pinnedTimelineClipIDs(state, source.focusedClipID);
    std::vector<qsizetype> positions;

    if (!state.clipMoveBuffer.isActive && state.clipLanePreview.isEmpty()) {
        const std::vector<qsizetype>* records = index.lane(lane.track, lane.layerIndex);
        if (records && !records->empty() && hi > lo) {
            const double lookBack
                = index.maxDurationByLane.value(TimelineClipIndex::LaneKey { lane.track, lane.layerIndex });
            const qsizetype first = index.firstIndex(*records, lo - lookBack);
            const qsizetype last = index.firstIndex(*records, hi);
            positions.reserve(std::size_t(std::max<qsizetype>(last - first, 0)) + std::size_t(pinned.size()));
            for (qsizetype i = first; i < last; ++i) {
                const qsizetype position = (*records)[std::size_t(i)];
                const TimelineClipIndex::Record& record = index.records[std::size_t(position)];
                if (record.end > lo && clipLaneRecordShowsAtLevel(index, record))
                    positions.push_back(position);
            }
        }
        for (const QUuid& id : pinned) {
            const qsizetype position = index.recordIndexByID.value(id, -1);
            if (position < 0)
                continue;
            const TimelineClipIndex::Record& record = index.records[std::size_t(position)];
            if (record.track == lane.track && record.layerIndex == lane.layerIndex
                && clipLaneRecordShowsAtLevel(index, record))
                positions.push_back(position);
        }
        return clipLaneInDocumentOrder(positions, clips);
    }

    QList<const TimelineClip*> out;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        if (!clipBelongs(clip, lane, state))
            continue;
        if (clip.parentID && index.recordIndexByID.contains(*clip.parentID))
            continue;
        const ClipGeometry g
            = state.clipPreview.value(clip.id, ClipGeometry { clip.start.seconds, clip.duration.seconds });
        if (pinned.contains(clip.id) || (g.start < hi && g.start + g.duration > lo))
            out.append(&clip);
    }
    return out;
}

QList<const TimelineClip*> ghostClips(const TimelineLane& lane, const ClipLaneSource& source)
{
    if (!source.project || !source.state || !source.state->clipMoveBuffer.isActive)
        return {};
    const TimelinePanelState& state = *source.state;
    const ClipMoveBuffer& move = state.clipMoveBuffer;
    const QList<TimelineClip>& clips = source.project->timeline.clips;
    std::vector<qsizetype> positions;
    auto consider = [&](const QUuid& id) {
        const auto home = move.homeLanes.constFind(id);
        if (home == move.homeLanes.cend() || *home == lane)
            return;
        std::optional<TimelineLane> target;
        if (const auto t = move.targetLanes.constFind(id); t != move.targetLanes.cend())
            target = *t;
        else if (const auto p = state.clipLanePreview.constFind(id); p != state.clipLanePreview.cend())
            target = *p;
        if (target != lane)
            return;
        const qsizetype position = source.index ? source.index->recordIndexByID.value(id, -1) : -1;
        if (position >= 0)
            positions.push_back(position);
        else
            for (qsizetype i = 0; i < clips.size(); ++i)
                if (clips[i].id == id)
                    positions.push_back(i);
    };
    for (auto it = move.homeLanes.cbegin(); it != move.homeLanes.cend(); ++it)
        consider(it.key());
    return clipLaneInDocumentOrder(positions, clips);
}

ClipLaneRowDelegate::ClipLaneRowDelegate(TimelinePanelModel& model, const TimelineLaneRowsLayer& rows,
    std::shared_ptr<const ClipGestureHost> host, std::shared_ptr<ClipMediaChrome> media)
    : m_model(model)
    , m_rows(rows)
    , m_host(std::move(host))
    , m_media(std::move(media))
{
}

std::shared_ptr<ClipLaneRowDelegate> ClipLaneRowDelegate::install(
    TimelineLaneArea& area, TimelinePanelModel& model, std::shared_ptr<ClipMediaChrome> media)
{
    TimelineLaneArea* lanes = &area;
    auto host = std::make_shared<ClipGestureHost>(ClipGestureHost {
        model,
        [lanes] { return lanes->paintContext(lanes->viewport()->rect()); },
        [lanes](Qt::CursorShape shape) { velotrineCursor(lanes->viewport(), QCursor(shape)); },
    });
    auto delegate = std::make_shared<ClipLaneRowDelegate>(model, area.rowsLayer(), host, std::move(media));
    area.addRowDelegate(delegate);
    area.rowsLayer().setBlankAreaGesture(std::make_shared<LaneBackgroundGesture>(host));
    TimelinePanelModel* target = &model;
    model.setClipsOnLane([target](const TimelineLane& lane) {
        return clipsOnLane(lane, target->project(), target->timelineClipIndex(), target->state());
    });
    return delegate;
}

bool ClipLaneRowDelegate::handles(const TimelineLane& lane) const { return isClipLane(lane); }

void ClipLaneRowDelegate::beginPaint(const TimelinePaintContext&)
{
    if (m_media)
        m_media->beginPaint();
}

ClipLaneSource ClipLaneRowDelegate::source(const TimelineRowContext& row) const
{
    ClipLaneSource out;
    out.project = m_model.project();
    out.index = row.clipIndex ? row.clipIndex : &m_model.timelineClipIndex();
    out.state = &m_model.state();
    out.focusedClipID = m_model.session().selection().focusedClipID();
    std::tie(out.windowStart, out.windowEnd) = ClipLaneSource::window(row.window, row.timeOrigin);
    return out;
}

ClipBlockEnvironment ClipLaneRowDelegate::environment(const TimelineRowContext& row) const
{
    ClipBlockEnvironment env;
    env.project = m_model.project();
    env.index = row.clipIndex ? row.clipIndex : &m_model.timelineClipIndex();
    env.state = &m_model.state();
    env.selectedClipIDs = &m_model.session().selection().clipIDs();
    env.selectedKeyframeIDs = &m_model.session().selection().keyframeIDs();
    env.pixelsPerSecond = row.pixelsPerSecond;
    env.timeOrigin = row.timeOrigin;
    env.laneHeight = row.rect.height();
    return env;
}

QList<ClipBlockLayout> ClipLaneRowDelegate::rowLayouts(const TimelineRowContext& row) const
{
    const ClipBlockEnvironment env = environment(row);
    QList<ClipBlockLayout> out;
    for (const TimelineClip* clip : clipsDisplayed(row.lane, source(row)))
        out.append(ClipBlockLayout::make(*clip, env));
    return out;
}

void ClipLaneRowDelegate::paintRow(QPainter& painter, const TimelineRowContext& row)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    {
        QPainterPath background;
        background.addRoundedRect(row.rect, 4, 4);
        painter.fillPath(background, withOpacity(palette.primaryLabel, palette.primaryLabel.alphaF() * 0.04));
    }
    if (m_model.project()) {
        const ClipLaneSource src = source(row);
        const ClipBlockEnvironment env = environment(row);
        const QRectF visible = painter.clipBoundingRect();
        const double left = visible.isEmpty() ? row.rect.left() : visible.left();
        const double right = visible.isEmpty() ? row.rect.right() : visible.right();
        for (const TimelineClip* clip : clipsDisplayed(row.lane, src)) {
            // Blocks wholly outside the exposed part cost no layout.
            const ClipGeometry g
                = src.state->clipPreview.value(clip->id, ClipGeometry { clip->start.seconds, clip->duration.seconds });
            const double x0 = row.laneX(g.start);
            const double x1 = std::max(row.laneX(g.start + g.duration), x0 + 1) + 1;
            if (x1 < left || x0 > right)
                continue;
            const ClipBlockLayout block = ClipBlockLayout::make(*clip, env);
            if (m_media && block.layers.media && !block.compact)
                ClipBlockPainter::paint(painter, block,
                    [&](QPainter& p) { m_media->paintLowerLayers(p, *clip, block, &env.index->recordIndexByID); });
            else
                ClipBlockPainter::paint(painter, block);
        }
        paintGhosts(painter, row, src);
        paintCutHandles(painter, row);
    }
    VoiceoverGhost::paintRow(painter, m_model, row);
    paintMarqueeBand(painter, row, m_model.state());
    if (row.isDropTarget) {
        QPainterPath highlight;
        highlight.addRoundedRect(row.rect, 4, 4);
        painter.fillPath(highlight, withOpacity(palette.brandAccent, 0.12));
        strokeClipLaneInside(painter, row.rect, 4, palette.brandAccent, 2);
    }
}

void ClipLaneRowDelegate::paintGhosts(QPainter& painter, const TimelineRowContext& row, const ClipLaneSource& src)
{
    const QList<const TimelineClip*> ghosts = ghostClips(row.lane, src);
    for (const TimelineClip* clip : ghosts) {
        const ClipGeometry g
            = src.state->clipPreview.value(clip->id, ClipGeometry { clip->start.seconds, clip->duration.seconds });
        const double height = clipBlockHeight(clipRowHeight(*clip));
        const QRectF rect(row.laneX(g.start), (row.rect.height() - height) / 2,
            std::max(g.duration * row.pixelsPerSecond, kClipZoneMinimumWidth), height);
        ClipBlockPainter::paintGhost(painter, rect, TimelineClipLook::fillColor(*clip),
            TimelineClipLook::label(*clip, TimelineClipLook::groupChildCount(*clip, src.index)));
    }
}

const QList<std::optional<TransitionCutPair>>& ClipLaneRowDelegate::cutPairs()
{
    const VelotrineProject* project = m_model.project();
    std::uint64_t clipsPrint = 0;
    if (project) {
        m_model.timelineClipIndex();
        clipsPrint = m_model.state().clipIndexCache.fingerprint();
    }
    return m_cutPairs.resolve(project, clipsPrint);
}

void ClipLaneRowDelegate::paintCutHandles(QPainter& painter, const TimelineRowContext& row)
{
    if (row.lane.track != TrackKind::screen)
        return;
    const TimelinePanelState& state = m_model.state();
    const std::optional<QUuid> selected = m_model.session().selection().transitionID();
    for (const std::optional<TransitionCutPair>& pair : cutPairs()) {
        if (!pair)
            continue;
        const bool hovered = state.transitionHandleHover
            && *state.transitionHandleHover == TransitionHandleHover { row.lane, pair->index };
        const bool isSelected = pair->transition && selected == pair->transition->id;
        TransitionCutHandles::paint(
            painter, *pair, TransitionCutHandles::frame(*pair, state, row), isSelected, hovered);
    }
}

void ClipLaneRowDelegate::hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row)
{
    if (row.lane.track != TrackKind::screen)
        return;
    TimelinePanelState& state = m_model.state();
    std::optional<TransitionHandleHover> now;
    if (rowPoint)
        for (const std::optional<TransitionCutPair>& pair : cutPairs())
            if (pair && TransitionCutHandles::frame(*pair, state, row).contains(*rowPoint)) {
                now = TransitionHandleHover { row.lane, pair->index };
                break;
            }
    // Leaving one row must not clear the hover another row just took.
    if (!now && state.transitionHandleHover && state.transitionHandleHover->lane != row.lane)
        return;
    if (state.transitionHandleHover == now)
        return;
    state.transitionHandleHover = now;
    m_model.requestRepaint(row.lane);
}

void ClipLaneRowDelegate::paintMarqueeBand(
    QPainter& painter, const TimelineRowContext& row, const TimelinePanelState& state)
{
    const std::optional<MarqueeSession>& marquee = state.marquee;
    if (!marquee)
        return;
    const int first = std::min(marquee->startTrackIndex, marquee->currentTrackIndex);
    const int last = std::max(marquee->startTrackIndex, marquee->currentTrackIndex);
    if (row.index < first || row.index > last)
        return;
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const double x0 = std::min(marquee->startX, marquee->currentX);
    const double x1 = std::max(marquee->startX, marquee->currentX);
    const QRectF band(x0, 2, std::max(x1 - x0, 2.0), row.rect.height() - 4);
    QPainterPath path;
    path.addRoundedRect(band, 3, 3);
    painter.fillPath(path, withOpacity(palette.brandAccent, 0.18));
    strokeClipLaneInside(painter, band, 3, withOpacity(palette.brandAccent, 0.85), 1);
}

void ClipLaneRowDelegate::paintRowOverlay(QPainter& painter, const TimelineRowContext& row)
{
    const TimelinePanelState& state = m_model.state();
    if (!state.clipMoveBuffer.isActive || state.moveTargetLane != row.lane)
        return;
    strokeClipLaneInside(painter, row.rect, 4, withOpacity(VelotrineChromeContext::palette().brandAccent, 0.85), 1.5);
}

void ClipLaneRowDelegate::hitTestRow(
    QPointF rowPoint, const TimelinePointer&, const TimelineRowContext& row, TimelineHitList& hits)
{
    if (!row.paint || !row.paint->layout || row.index < 0 || row.index >= int(row.paint->layout->rows.size()))
        return;
    const QPointF paneOrigin = row.paint->paneRowRect(row.paint->layout->rows[std::size_t(row.index)]).topLeft();
    TimelinePanelModel* model = &m_model;
    auto addHit = [&](const QRectF& rect, Qt::CursorShape cursor, const QString& tip,
                      std::shared_ptr<TimelineGesture> gesture, std::optional<QUuid> menuClip = std::nullopt) {
        TimelineHit hit;
        hit.paneRect = rect.translated(paneOrigin);
        hit.cursor = cursor;
        hit.toolTip = tip;
        hit.gesture = std::move(gesture);
        if (menuClip)
            hit.contextMenu = [model, id = *menuClip](const TimelinePointer&, QPoint global) {
                // The clip as it is when the menu opens.
                const VelotrineProject* project = model->project();
                if (const TimelineClip* clip = project ? timelineClip(project->timeline.clips, id) : nullptr)
                    ClipContextMenu::show(*model, *clip, global);
            };
        hits.append(std::move(hit));
    };
    // The cut handles lie over the blocks and take the press first.
    if (m_model.project() && row.lane.track == TrackKind::screen)
        for (const std::optional<TransitionCutPair>& pair : cutPairs()) {
            if (!pair)
                continue;
            const QRectF frame = TransitionCutHandles::frame(*pair, m_model.state(), row);
            if (!frame.contains(rowPoint))
                continue;
            TimelineHit hit;
            hit.paneRect = frame.translated(paneOrigin);
            hit.cursor = pair->transition ? Qt::SizeHorCursor : Qt::PointingHandCursor;
            hit.toolTip = pair->transition ? TransitionCutHandles::toolTip(*pair, m_model.state())
                                           : QStringLiteral("Add transition");
            hit.gesture = std::make_shared<TransitionHandleGesture>(m_host, *pair);
            hit.contextMenu = [model, cut = *pair](const TimelinePointer&, QPoint global) {
                TransitionHandleMenu::show(*model, cut, global);
            };
            hits.append(std::move(hit));
        }
    if (m_model.project()) {
        const ClipLaneSource src = source(row);
        const ClipBlockEnvironment env = environment(row);
        const QList<const TimelineClip*> shown = clipsDisplayed(row.lane, src);
        const double x = rowPoint.x();
        for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
            const TimelineClip& clip = **it;
            // Only blocks whose visual or zone span reaches the pointer get a layout.
            const ClipGeometry g
                = src.state->clipPreview.value(clip.id, ClipGeometry { clip.start.seconds, clip.duration.seconds });
            const ClipGeometry h = edgeHitGeometry(clip, g, *src.state);
            const double gx = row.laneX(g.start);
            const double hx = row.laneX(h.start);
            const double reach = std::max({ gx + std::max(g.duration * row.pixelsPerSecond, 1.0) + 1,
                hx + std::max(h.duration * row.pixelsPerSecond, kClipZoneMinimumWidth) });
            if (x < std::min(gx, hx) - 5 || x > reach + 5)
                continue;
            const ClipBlockLayout block = ClipBlockLayout::make(clip, env);
            if (block.compact) {
                if (block.visualRect().contains(rowPoint))
                    addHit(block.visualRect(), Qt::ArrowCursor, QString(),
                        std::make_shared<ClipBodyGesture>(m_host, clip.id), clip.id);
                continue;
            }
            for (const ClipBlockLayout::KeyHandle& handle : block.keyHandles)
                if (handle.rect.contains(rowPoint))
                    addHit(handle.rect, Qt::SizeHorCursor,
                        QStringLiteral("Drag to move · click select · Ctrl multi · Shift range · Backspace delete"),
                        std::make_shared<KeyframeDragGesture>(m_host, clip.id, handle.keyID));
            if (!block.zoneRect().contains(rowPoint))
                continue;
            if (block.leadingEdgeRect().contains(rowPoint))
                addHit(block.leadingEdgeRect(), Qt::SizeHorCursor, block.toolTip,
                    std::make_shared<ClipEdgeGesture>(m_host, clip.id, Edge::leading));
            if (block.trailingEdgeRect().contains(rowPoint))
                addHit(block.trailingEdgeRect(), Qt::SizeHorCursor, block.toolTip,
                    std::make_shared<ClipEdgeGesture>(m_host, clip.id, Edge::trailing));
            addHit(block.zoneRect(), Qt::OpenHandCursor, block.toolTip,
                std::make_shared<ClipBodyGesture>(m_host, clip.id), clip.id);
        }
    }
    if (row.rect.contains(rowPoint))
        addHit(row.rect, Qt::ArrowCursor, QString(), m_rows.blankAreaGesture());
}

} // namespace velotrine
