#include "Features/Timeline/Panel/TimelineStandInLaneDelegate.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelineClipLook.h"
#include "Features/Timeline/Panel/TimelineDurationBadge.h"
#include "Features/Timeline/Panel/TimelineLaneQueries.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>

namespace velotrine {

namespace {

// A block's press: the edit surface takes the focus, then the block is selected; a double
// click on a group opens it.
class StandInBlockGesture : public TimelineGesture {
public:
    StandInBlockGesture(
        TimelinePanelModel& model, std::function<void(Qt::KeyboardModifiers)> select, std::optional<QUuid> compound)
        : m_model(model)
        , m_select(std::move(select))
        , m_compound(compound)
    {
    }
    void change(const TimelinePointer& pointer) override
    {
        if (m_done)
            return;
        m_done = true;
        if (m_model.callbacks().onEditSurfaceFocus)
            m_model.callbacks().onEditSurfaceFocus();
        m_select(pointer.modifiers);
    }
    bool doubleClick(const TimelinePointer&) override
    {
        if (!m_compound || !m_model.callbacks().onOpenCompound)
            return false;
        m_model.callbacks().onOpenCompound(*m_compound);
        return true;
    }

private:
    TimelinePanelModel& m_model;
    std::function<void(Qt::KeyboardModifiers)> m_select;
    std::optional<QUuid> m_compound;
    bool m_done = false;
};

QRectF standInClipRect(const TimelineClipIndex::Record& record, const TimelineRowContext& row)
{
    const double x = row.laneX(record.start);
    return QRectF(x, 0, std::max((record.end - record.start) * row.pixelsPerSecond, 2.0), row.rect.height());
}

bool standInShowsAtLevel(const TimelineClipIndex& index, const TimelineClipIndex::Record& record)
{
    return !record.parentID || !index.recordIndexByID.contains(*record.parentID);
}

} // namespace

TimelineStandInLaneDelegate::TimelineStandInLaneDelegate(TimelinePanelModel& model, const TimelineLaneRowsLayer& rows)
    : m_model(model)
    , m_rows(rows)
{
}

bool TimelineStandInLaneDelegate::handles(const TimelineLane&) const { return true; }

void TimelineStandInLaneDelegate::paintRow(QPainter& painter, const TimelineRowContext& row)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.fillRect(row.rect, withOpacity(palette.subtleFill, palette.subtleFill.alphaF() * 0.6));
    if (row.isDropTarget) {
        painter.fillRect(row.rect, withOpacity(palette.brandAccent, 0.12));
        painter.setPen(QPen(palette.brandAccent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(row.rect.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    if (row.lane.track == TrackKind::zoomPan && (!m_model.project() || m_model.project()->timeline.zooms.isEmpty())) {
        static const QFont hintFont = VelotrineTheme::systemFont(11, QFont::Normal);
        painter.setFont(hintFont);
        painter.setPen(palette.tertiaryLabel);
        painter.drawText(row.rect.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Click empty space to add zoom"));
    }
    if (!m_model.project())
        return;
    if (row.lane.track == TrackKind::zoomPan)
        paintZooms(painter, row);
    paintClips(painter, row);
}

void TimelineStandInLaneDelegate::paintZooms(QPainter& painter, const TimelineRowContext& row)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QSet<QUuid>& selected = m_model.bindings().selectedZoomIDs();
    const QRectF clip = painter.clipBoundingRect();
    static const QFont font = VelotrineTheme::systemFont(10, QFont::DemiBold);
    for (const ZoomBlock& zoom : m_model.project()->timeline.zooms) {
        const double left = row.laneX(zoom.range.start.seconds);
        const double right = row.laneX(zoom.range.end.seconds);
        if (right < clip.left() || left > clip.right())
            continue;
        const QRectF rect(left, 3, std::max(right - left, 2.0), row.rect.height() - 6);
        const bool isSelected = selected.contains(zoom.id);
        QPainterPath path;
        path.addRoundedRect(rect, 5, 5);
        painter.fillPath(path, withOpacity(palette.brandAccent, isSelected ? 0.92 : zoom.isManual ? 0.6 : 0.38));
        if (isSelected)
            painter.strokePath(path, QPen(withOpacity(Qt::white, 0.95), 1.5));
        const ZoomGeometry live = m_model.state().zoomPreview.value(
            zoom.id, ZoomGeometry { zoom.range.start.seconds, zoom.range.end.seconds });
        if (isSelected
            && std::max((live.end - live.start) * row.pixelsPerSecond, 14.0) > TimelineDurationBadge::kZoomMinimumWidth)
            TimelineDurationBadge::paintSelectedDurationBadge(painter, rect, live.end - live.start, false);
        if (rect.width() > 36) {
            painter.setPen(Qt::white);
            painter.setFont(font);
            const QString text = zoom.isManual ? QStringLiteral("Zoom") : QStringLiteral("Auto zoom");
            painter.drawText(rect.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width() - 12)));
        }
    }
}

void TimelineStandInLaneDelegate::paintClips(QPainter& painter, const TimelineRowContext& row)
{
    const VelotrineProject* project = m_model.project();
    const TimelineClipIndex& index = row.clipIndex ? *row.clipIndex : m_model.timelineClipIndex();
    const std::vector<qsizetype>* lane = index.lane(row.lane.track, row.lane.layerIndex);
    if (!lane)
        return;
    const QRectF visible = painter.clipBoundingRect();
    const double from = row.timeOrigin + TimelineTimeScale::secondsForPoints(visible.left() - 12, row.pixelsPerSecond);
    const double to = row.timeOrigin + TimelineTimeScale::secondsForPoints(visible.right() - 12, row.pixelsPerSecond);
    const TimelineClipIndex::LaneKey key { row.lane.track, row.lane.layerIndex };
    const qsizetype first = index.firstIndex(*lane, from - index.maxDurationByLane.value(key) - 1);
    const qsizetype last = index.firstIndex(*lane, to + 1);
    const QSet<QUuid>& selected = m_model.bindings().selectedClipIDs();
    const QList<TimelineClip>& clips = project->timeline.clips;
    for (qsizetype i = first; i < last; ++i) {
        const qsizetype position = (*lane)[std::size_t(i)];
        const TimelineClipIndex::Record& record = index.records[std::size_t(position)];
        if (!standInShowsAtLevel(index, record) || position >= clips.size())
            continue;
        const TimelineClip& clip = clips[position];
        const QRectF rect = standInClipRect(record, row);
        if (rect.right() < visible.left() || rect.left() > visible.right())
            continue;
        // A hidden clip reads fainter than the hidden lane around it.
        const bool dim = project->timeline.isClipHidden(clip, index.recordIndexByID);
        const double opacity = painter.opacity();
        if (dim)
            painter.setOpacity(0.18);
        paintClip(painter, clip, rect, selected.contains(clip.id), row.pixelsPerSecond, row);
        painter.setOpacity(opacity);
    }
}

void TimelineStandInLaneDelegate::paintClip(QPainter& painter, const TimelineClip& clip, const QRectF& rect,
    bool selected, double pps, const TimelineRowContext& row)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QColor fill = TimelineClipLook::fillColor(clip);
    const QRectF block = rect.adjusted(0, 2, 0, -2);
    QPainterPath body;
    if (block.width() < 18 && !selected) {
        body.addRoundedRect(block, 4, 4);
        painter.fillPath(body, withOpacity(fill, 0.7));
        return;
    }
    const bool audio = isAudioTrack(clip.track);
    body.addRoundedRect(block, 6, 6);
    painter.fillPath(body, withOpacity(fill, selected ? 0.92 : audio ? 0.48 : 0.55));

    const bool compact = rect.height() < 28;
    painter.save();
    // A rectangle clip: a rounded path clip costs more than the whole block.
    painter.setClipRect(block, Qt::IntersectClip);
    const TimelineClipIndex* index = row.clipIndex;
    const int children = clip.kind == ClipKind::group && index ? int(index->childIDsByParent.value(clip.id).size()) : 0;
    const QString text = TimelineClipLook::label(clip, children);
    static const QFont kCompactFont = VelotrineTheme::systemFont(8, QFont::DemiBold);
    static const QFont kFont = VelotrineTheme::systemFont(10, QFont::DemiBold);
    painter.setFont(compact ? kCompactFont : kFont);
    const double padding = compact ? 4 : 8;
    const QRectF textRect = block.adjusted(padding, 0, -padding, 0);
    // Labels that fit are laid out once and kept; only a cut one is elided on each paint.
    QHash<QString, QStaticText>& cache = compact ? m_compactLabels : m_labels;
    auto cached = cache.constFind(text);
    if (cached == cache.cend()) {
        if (cache.size() > 4096)
            cache.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), painter.font());
        cached = cache.insert(text, laidOut);
    }
    if (cached->size().width() <= textRect.width()) {
        const QPointF at(textRect.left(), textRect.center().y() - cached->size().height() / 2);
        painter.setPen(withOpacity(Qt::black, 0.75));
        painter.drawStaticText(at + QPointF(0, 0.5), *cached);
        painter.setPen(Qt::white);
        painter.drawStaticText(at, *cached);
    } else if (textRect.width() > 4) {
        const QString elided
            = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(std::max(textRect.width(), 0.0)));
        painter.setPen(withOpacity(Qt::black, 0.75));
        painter.drawText(textRect.translated(0, 0.5), Qt::AlignLeft | Qt::AlignVCenter, elided);
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }

    // Keyframes as small diamonds, in rows tall enough.
    if (!compact && !clip.keyframes.isEmpty()) {
        const QSet<QUuid>& chosen = m_model.bindings().selectedKeyframeIDs();
        for (const LayerKeyframe& key : clip.keyframes) {
            const double x = block.left() + std::min(std::max(key.time * pps, 5.0), std::max(block.width() - 5, 5.0));
            const bool on = chosen.contains(key.id);
            const double size = on ? 9 : 7;
            LucideIcon::paint(painter, Lucide::Icon::diamond,
                QRectF(x - size / 2, block.center().y() - size / 2, size, size), on ? 2.8 : 2.2,
                on ? VelotrineTheme::systemColor(VelotrineTheme::SystemColor::yellow) : QColor(Qt::white));
        }
    }
    painter.restore();

    if (selected) {
        const double line = audio ? 2.25 : 1.5;
        QPainterPath border;
        border.addRoundedRect(block.adjusted(line / 2, line / 2, -line / 2, -line / 2), 6, 6);
        painter.strokePath(border, QPen(audio ? palette.brandAccent : withOpacity(Qt::white, 0.95), line));
        // Trim grips at both ends.
        const double gripTop = block.top() + std::min(8.0, block.height() / 4);
        const double gripHeight = std::max(block.height() - 2 * (gripTop - block.top()), 4.0);
        for (double x : { block.left() + 3.5, block.right() - 6.5 }) {
            QPainterPath grip;
            grip.addRoundedRect(QRectF(x, gripTop, 3, gripHeight), 2, 2);
            painter.fillPath(grip, withOpacity(Qt::white, 0.9));
        }
    }
}

std::optional<QUuid> TimelineStandInLaneDelegate::clipAt(QPointF rowPoint, const TimelineRowContext& row) const
{
    const TimelineClipIndex& index = row.clipIndex ? *row.clipIndex : m_model.timelineClipIndex();
    const std::vector<qsizetype>* lane = index.lane(row.lane.track, row.lane.layerIndex);
    if (!lane)
        return std::nullopt;
    // Later clips of the list draw on top: the latest hit in stored order wins.
    std::optional<qsizetype> best;
    for (qsizetype position : *lane) {
        const TimelineClipIndex::Record& record = index.records[std::size_t(position)];
        if (!standInShowsAtLevel(index, record))
            continue;
        if (standInClipRect(record, row).adjusted(-2, 0, 2, 0).contains(rowPoint) && (!best || position > *best))
            best = position;
    }
    return best ? std::optional<QUuid>(index.records[std::size_t(*best)].id) : std::nullopt;
}

std::optional<QUuid> TimelineStandInLaneDelegate::zoomAt(QPointF rowPoint, const TimelineRowContext& row) const
{
    if (row.lane.track != TrackKind::zoomPan || !m_model.project())
        return std::nullopt;
    for (const ZoomBlock& zoom : m_model.project()->timeline.zooms) {
        const double left = row.laneX(zoom.range.start.seconds);
        const double right = row.laneX(zoom.range.end.seconds);
        if (rowPoint.x() >= left - 2 && rowPoint.x() <= right + 2)
            return zoom.id;
    }
    return std::nullopt;
}

void TimelineStandInLaneDelegate::hitTestRow(
    QPointF rowPoint, const TimelinePointer&, const TimelineRowContext& row, TimelineHitList& hits)
{
    const VelotrineProject* project = m_model.project();
    if (!project || !row.paint)
        return;
    const TimelinePaintContext& paint = *row.paint;
    const QRectF paneRow = paint.paneRowRect(paint.layout->rows[row.index]);
    if (const std::optional<QUuid> id = clipAt(rowPoint, row)) {
        std::optional<QUuid> compound;
        const TimelineClipIndex& index = row.clipIndex ? *row.clipIndex : m_model.timelineClipIndex();
        const qsizetype position = index.recordIndexByID.value(*id, -1);
        if (position >= 0 && index.records[std::size_t(position)].kind == ClipKind::group)
            compound = *id;
        TimelineHit hit;
        hit.paneRect = paneRow;
        const QUuid clipID = *id;
        hit.gesture = std::make_shared<StandInBlockGesture>(
            m_model, [this, clipID](Qt::KeyboardModifiers modifiers) { selectClip(clipID, modifiers); }, compound);
        hits.append(std::move(hit));
        return;
    }
    if (const std::optional<QUuid> id = zoomAt(rowPoint, row)) {
        TimelineHit hit;
        hit.paneRect = paneRow;
        const QUuid zoomID = *id;
        hit.gesture = std::make_shared<StandInBlockGesture>(
            m_model, [this, zoomID](Qt::KeyboardModifiers modifiers) { selectZoom(zoomID, modifiers); }, std::nullopt);
        hits.append(std::move(hit));
        return;
    }
    // The lane's own background shares the blank area's click.
    TimelineHit background;
    background.paneRect = paneRow;
    background.gesture = m_rows.blankAreaGesture();
    hits.append(std::move(background));
}

void TimelineStandInLaneDelegate::hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row)
{
    if (row.lane.track != TrackKind::zoomPan)
        return;
    const TimelinePanelCallbacks& k = m_model.callbacks();
    std::optional<double>& stored = m_model.state().zoomLaneHoverX;
    if (!rowPoint) {
        if (stored) {
            stored.reset();
            if (k.onZoomLaneHoverTime)
                k.onZoomLaneHoverTime(std::nullopt);
        }
        return;
    }
    stored = rowPoint->x();
    if (k.onZoomLaneHoverTime)
        k.onZoomLaneHoverTime(m_model.globalSeconds(rowPoint->x()));
}

void TimelineStandInLaneDelegate::selectClip(const QUuid& id, Qt::KeyboardModifiers modifiers)
{
    TimelineBindings& b = m_model.bindings();
    TimelineBindings::Batch batch(b);
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        QSet<QUuid> selected = b.selectedClipIDs();
        if (selected.remove(id)) {
            b.setSelectedClipIDs(selected);
            if (b.focusedClipID() == id)
                b.setFocusedClipID(selected.isEmpty() ? std::nullopt : std::optional<QUuid>(*selected.cbegin()));
        } else {
            selected.insert(id);
            b.setSelectedClipIDs(selected);
            b.setFocusedClipID(id);
        }
    } else {
        b.setSelectedClipIDs({ id });
        b.setFocusedClipID(id);
        b.setSelectedZoomIDs({});
        b.setFocusedZoomID(std::nullopt);
    }
    b.setSelectedTransitionID(std::nullopt);
    b.setKeyDisplaySelected(false);
}

void TimelineStandInLaneDelegate::selectZoom(const QUuid& id, Qt::KeyboardModifiers modifiers)
{
    TimelineBindings& b = m_model.bindings();
    TimelineBindings::Batch batch(b);
    const bool adds = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    QSet<QUuid> selected = adds ? b.selectedZoomIDs() : QSet<QUuid>();
    if (!selected.remove(id))
        selected.insert(id);
    b.setSelectedZoomIDs(selected);
    b.setFocusedZoomID(selected.contains(id) ? std::optional<QUuid>(id) : std::nullopt);
    if (!adds) {
        b.setSelectedClipIDs({});
        b.setFocusedClipID(std::nullopt);
    }
    b.setSelectedTransitionID(std::nullopt);
    b.setKeyDisplaySelected(false);
}

} // namespace velotrine
