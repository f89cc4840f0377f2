#include "Features/Timeline/Panel/TimelineLaneArea.h"

#include <QKeyEvent>

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaDragPayload.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Playback/PlayheadScrubOverlay.h"
#include "Features/Timeline/Panel/TimelineClipLook.h"
#include "Features/Timeline/Panel/TimelineLaneQueries.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

namespace M = TimelinePanelMetrics;

constexpr double kLabel = M::kLabelWidth;
constexpr double kGutter = M::kTrackGutter;

bool isGraphicKind(ClipKind kind)
{
    return kind == ClipKind::caption || kind == ClipKind::title || kind == ClipKind::shape || kind == ClipKind::path;
}

// "m:ss", with tenths when the ruler's step is below a second.
QString rulerText(double seconds, bool tenths)
{
    const double clamped = std::max(seconds, 0.0);
    const int whole = int(std::floor(clamped + 1e-6));
    QString text = QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (tenths)
        text += QStringLiteral(".%1").arg(int(std::round((clamped - whole) * 10)) % 10);
    return text;
}

// The step between labelled ticks: the first of the usual steps that leaves 72 points or more.
double rulerStep(double pixelsPerSecond)
{
    static constexpr double kSteps[] = { 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1200, 3600 };
    for (double step : kSteps)
        if (step * pixelsPerSecond >= 72)
            return step;
    return 3600;
}

QString laneTitle(const TimelineLane& lane)
{
    const QString name = displayName(lane.track);
    return lane.layerIndex > 0 ? name + QStringLiteral(" ") + QString::number(lane.layerIndex + 1) : name;
}

} // namespace

TimelineLaneArea::TimelineLaneArea(TimelinePanelModel& model, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineLaneArea"));
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
    QPointer<QScrollBar> bar = horizontalScrollBar();
    m_model.setLiveScrollX([bar] { return bar ? -double(bar->value()) : 0.0; });

    // The playhead line lies over the lanes and the ruler and moves without a repaint.
    m_playhead = new PlayheadScrubOverlay(m_model.playheadClock(), PlaybackEngine::shared(), viewport());
    m_playhead->setScrollArea(this);

    connect(&m_model, &TimelinePanelModel::inputsChanged, this, &TimelineLaneArea::relayout);
    connect(&m_model, &TimelinePanelModel::zoomScrollRequested, this, &TimelineLaneArea::applyScrollRequest);
    connect(&m_model.bindings(), &TimelineBindings::changed, this, [this](TimelineBinding binding) {
        if (binding == TimelineBinding::pixelsPerSecond)
            syncScrollRanges();
        syncPlayhead();
        if (binding != TimelineBinding::playhead)
            viewport()->update();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, viewport(),
        qOverload<>(&QWidget::update));
    relayout();
}

double TimelineLaneArea::laneHeight(const TimelineLane& lane)
{
    if (const std::optional<bool> graphic
        = m_model.timelineClipIndex().laneIsCompactGraphic(lane.track, lane.layerIndex))
        return *graphic ? M::kGraphicRowHeight : M::kRowHeight;
    return lane.track == TrackKind::captions ? M::kGraphicRowHeight : M::kRowHeight;
}

void TimelineLaneArea::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void TimelineLaneArea::relayout()
{
    m_rows.clear();
    double y = kRulerHeight;
    for (const TimelineLane& lane : m_model.lanes()) {
        const double height = laneHeight(lane);
        m_rows.append({ lane, y, height });
        y += height + M::kLaneRowGap;
    }
    m_stackHeight = y;
    syncScrollRanges();
    viewport()->update();
}

void TimelineLaneArea::syncScrollRanges()
{
    const double width = viewport()->width();
    const double height = viewport()->height();
    m_model.setTimelinePaneWidth(width);
    const double document = m_model.timeScale().documentWidth(m_model.bindings().pixelsPerSecond());
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(int(width));
    h->setRange(0, std::max(0, int(std::ceil(document - width))));
    QScrollBar* v = verticalScrollBar();
    const bool scrolls = m_stackHeight + 8 > height + 0.5;
    const double content = std::max(m_stackHeight + 16, height);
    v->setPageStep(int(height));
    v->setRange(0, scrolls ? std::max(0, int(std::ceil(content - height))) : 0);
    reportScroll();
}

void TimelineLaneArea::reportScroll()
{
    m_model.setTimelineScrollOrigin(QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
    syncPlayhead();
}

void TimelineLaneArea::syncPlayhead()
{
    const TimelineTimeScale scale = m_model.timeScale();
    PlayheadScrubInputs inputs;
    inputs.playheadSeconds = m_model.bindings().playhead().seconds;
    inputs.labelWidth = kLabel;
    inputs.trackOriginWidth = kLabel + kGutter;
    inputs.paneWidth = viewport()->width();
    inputs.pixelsPerSecond = scale.pixelsPerSecond;
    inputs.scrollOriginX = scale.scrollX;
    inputs.timeOrigin = scale.timeOrigin;
    inputs.expectedDocumentWidth = scale.documentWidth(scale.pixelsPerSecond);
    inputs.duration = scale.duration;
    inputs.snapEnabled = m_model.bindings().snapEnabled();
    m_playhead->setGeometry(viewport()->rect());
    m_playhead->setVisible(m_model.project() != nullptr);
    m_playhead->apply(inputs);
}

void TimelineLaneArea::applyScrollRequest(const TimelineZoomScrollRequest& request)
{
    QScrollBar* h = horizontalScrollBar();
    const double width = viewport()->width();
    h->setRange(0, std::max(0, int(std::ceil(request.expectedDocumentWidth - width))));
    h->setValue(int(std::round(request.contentX - request.viewX)));
    reportScroll();
    viewport()->update();
}

void TimelineLaneArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    syncScrollRanges();
}

void TimelineLaneArea::scrollContentsBy(int, int)
{
    reportScroll();
    viewport()->update();
}

double TimelineLaneArea::paneX(double seconds) const { return m_model.paneX(seconds); }

double TimelineLaneArea::timeAtPaneX(double x) const
{
    const TimelineTimeScale scale = m_model.timeScale();
    return scale.timeAtPaneX(x, scale.pixelsPerSecond, scale.scrollX);
}

const TimelineLaneArea::Row* TimelineLaneArea::rowFor(const TimelineLane& lane) const
{
    for (const Row& row : m_rows)
        if (row.lane == lane)
            return &row;
    return nullptr;
}

std::optional<TimelineLane> TimelineLaneArea::laneAt(double y) const
{
    const double scrolled = y + verticalScrollBar()->value();
    for (const Row& row : m_rows)
        if (scrolled >= row.top && scrolled < row.top + row.height + M::kLaneRowGap)
            return row.lane;
    return std::nullopt;
}

bool TimelineLaneArea::isShown(const TimelineClip& clip) const
{
    if (!clip.parentID)
        return true;
    return TimelineLaneQueries::showsAtLevel(
        clip, const_cast<TimelinePanelModel&>(m_model).timelineClipIndex().recordIndexByID);
}

QRectF TimelineLaneArea::clipRect(const TimelineClip& clip, const Row& row) const
{
    const double pps = m_model.bindings().pixelsPerSecond();
    const double x = paneX(clip.start.seconds);
    const double top = row.top - verticalScrollBar()->value();
    return QRectF(x, top, std::max(clip.duration.seconds * pps, 2.0), row.height);
}

std::optional<QUuid> TimelineLaneArea::clipAt(QPointF point) const
{
    const VelotrineProject* project = m_model.project();
    if (!project || point.x() < kLabel || point.y() < kRulerHeight)
        return std::nullopt;
    // Later clips draw on top: the last hit wins.
    std::optional<QUuid> hit;
    for (const TimelineClip& clip : project->timeline.clips) {
        if (!isShown(clip))
            continue;
        const Row* row = rowFor(TimelineLane::of(clip.track, clip.layerIndex));
        if (row && clipRect(clip, *row).adjusted(-2, 0, 2, 0).contains(point))
            hit = clip.id;
    }
    return hit;
}

std::optional<QUuid> TimelineLaneArea::zoomAt(QPointF point) const
{
    const VelotrineProject* project = m_model.project();
    const Row* row = rowFor(TimelineLane::of(TrackKind::zoomPan, 0));
    if (!project || !row || point.x() < kLabel)
        return std::nullopt;
    const double top = row->top - verticalScrollBar()->value();
    if (point.y() < top || point.y() >= top + row->height)
        return std::nullopt;
    for (const ZoomBlock& zoom : project->timeline.zooms) {
        const double left = paneX(zoom.range.start.seconds);
        const double right = paneX(zoom.range.end.seconds);
        if (point.x() >= left - 2 && point.x() <= right + 2)
            return zoom.id;
    }
    return std::nullopt;
}

void TimelineLaneArea::selectClip(const QUuid& id, Qt::KeyboardModifiers modifiers)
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

void TimelineLaneArea::selectZoom(const QUuid& id, Qt::KeyboardModifiers modifiers)
{
    TimelineBindings& b = m_model.bindings();
    TimelineBindings::Batch batch(b);
    QSet<QUuid> selected
        = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) ? b.selectedZoomIDs() : QSet<QUuid>();
    if (!selected.remove(id))
        selected.insert(id);
    b.setSelectedZoomIDs(selected);
    b.setFocusedZoomID(selected.contains(id) ? std::optional<QUuid>(id) : std::nullopt);
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        b.setSelectedClipIDs({});
        b.setFocusedClipID(std::nullopt);
    }
    b.setSelectedTransitionID(std::nullopt);
    b.setKeyDisplaySelected(false);
}

void TimelineLaneArea::clearSelection()
{
    TimelineBindings& b = m_model.bindings();
    TimelineBindings::Batch batch(b);
    b.setSelectedClipIDs({});
    b.setSelectedKeyframeIDs({});
    b.setSelectedZoomIDs({});
    b.setSelectedMarkerIDs({});
    b.setSelectedKeyEventIDs({});
    b.setFocusedClipID(std::nullopt);
    b.setFocusedZoomID(std::nullopt);
    b.setFocusedMarkerID(std::nullopt);
    b.setFocusedKeyEventID(std::nullopt);
    b.setSelectedTransitionID(std::nullopt);
    b.setKeyDisplaySelected(false);
}

void TimelineLaneArea::scrubTo(double x)
{
    PlayheadClock& clock = m_model.playheadClock();
    clock.setScrubPaneX(x);
    m_model.bindings().setPlayhead(MediaTime(timeAtPaneX(x)));
    m_playhead->renderFrame();
}

void TimelineLaneArea::endScrub(double x)
{
    // The jump lands where the playhead rests for the time asked (snapped when snapping is on).
    const double seconds = m_model.resolvedPlayhead(timeAtPaneX(x));
    PlayheadClock& clock = m_model.playheadClock();
    clock.setScrubPaneX(std::nullopt);
    clock.setScrubbing(false);
    clock.park(seconds);
    m_model.state().scrubOriginSeconds.reset();
    m_scrubbing = false;
    m_model.bindings().setPlayhead(MediaTime(seconds));
}

void TimelineLaneArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_model.project()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    const TimelinePanelCallbacks& k = m_model.callbacks();
    if (k.onEditSurfaceFocus)
        k.onEditSurfaceFocus();
    if (point.x() < kLabel && point.y() >= kRulerHeight)
        return; // headers: nothing to do on a press yet
    if (point.y() >= kRulerHeight) {
        if (const std::optional<QUuid> clip = clipAt(point)) {
            selectClip(*clip, event->modifiers());
            return;
        }
        if (const std::optional<QUuid> zoom = zoomAt(point)) {
            selectZoom(*zoom, event->modifiers());
            return;
        }
        clearSelection();
    }
    // The ruler and empty lane space move the playhead; a drag scrubs.
    if (k.onBeginScrub)
        k.onBeginScrub();
    m_model.state().scrubOriginSeconds = m_model.bindings().playhead().seconds;
    m_model.playheadClock().setScrubbing(true);
    m_scrubbing = true;
    scrubTo(std::max(point.x(), kLabel + kGutter));
}

void TimelineLaneArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    m_model.setTracksPointer(point);
    if (m_scrubbing)
        scrubTo(std::max(point.x(), kLabel + kGutter));
    const Row* zoomRow = rowFor(TimelineLane::of(TrackKind::zoomPan, 0));
    const TimelinePanelCallbacks& k = m_model.callbacks();
    if (zoomRow && k.onZoomLaneHoverTime) {
        const double top = zoomRow->top - verticalScrollBar()->value();
        const bool over = point.x() >= kLabel && point.y() >= top && point.y() < top + zoomRow->height;
        const std::optional<double> hover = over ? std::optional<double>(timeAtPaneX(point.x())) : std::nullopt;
        if (hover.has_value() != m_model.state().zoomLaneHoverX.has_value() || hover) {
            m_model.state().zoomLaneHoverX = over ? std::optional<double>(point.x()) : std::nullopt;
            k.onZoomLaneHoverTime(hover);
        }
    }
}

void TimelineLaneArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_scrubbing && event->button() == Qt::LeftButton)
        endScrub(std::max(event->position().x(), kLabel + kGutter));
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TimelineLaneArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    const VelotrineProject* project = m_model.project();
    const std::optional<QUuid> hit = project ? clipAt(event->position()) : std::nullopt;
    if (!hit) {
        mousePressEvent(event);
        return;
    }
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.id == *hit && clip.kind == ClipKind::group && m_model.callbacks().onOpenCompound) {
            m_model.callbacks().onOpenCompound(clip.id);
            return;
        }
}

void TimelineLaneArea::leaveEvent(QEvent* event)
{
    m_model.setTracksPointer(std::nullopt);
    if (m_model.state().zoomLaneHoverX) {
        m_model.state().zoomLaneHoverX.reset();
        if (m_model.callbacks().onZoomLaneHoverTime)
            m_model.callbacks().onZoomLaneHoverTime(std::nullopt);
    }
    QAbstractScrollArea::leaveEvent(event);
}

void TimelineLaneArea::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Alt turns a vertical wheel into a horizontal one on some systems: take whichever moved.
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        if (amount != 0 && !m_model.blocksTimelineScroll())
            m_model.scaleTimelineZoom(std::pow(1.0015, amount), event->position());
        event->accept();
        return;
    }
    if (m_model.blocksTimelineScroll()) {
        event->accept();
        return;
    }
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y())
        || verticalScrollBar()->maximum() == 0;
    QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(bar->value() - amount);
    event->accept();
}

void TimelineLaneArea::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (m_model.project() && (data->hasUrls() || !MediaImportService::loadMediaIDs(*data).isEmpty()))
        event->acceptProposedAction();
}

void TimelineLaneArea::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<TimelineLane> lane = laneAt(event->position().y());
    if (lane != m_dropLane) {
        m_dropLane = lane;
        viewport()->update();
    }
    event->acceptProposedAction();
}

void TimelineLaneArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropLane.reset();
    viewport()->update();
    QAbstractScrollArea::dragLeaveEvent(event);
}

void TimelineLaneArea::dropEvent(QDropEvent* event)
{
    m_dropLane.reset();
    viewport()->update();
    const VelotrineProject* project = m_model.project();
    if (!project)
        return;
    std::optional<TimelineLane> lane = laneAt(event->position().y());
    if (lane && lane->track == TrackKind::zoomPan)
        lane.reset(); // media dropped on the zoom lane goes where the editor puts it
    if (lane && project->timeline.lockedLanes.contains(lane->id()))
        return; // a locked lane takes nothing
    const std::optional<TrackKind> track = lane ? std::optional<TrackKind>(lane->track) : std::nullopt;
    const std::int64_t layer = lane ? lane->layerIndex : 0;
    const double start = m_model.resolvedInsertTime(timeAtPaneX(event->position().x()), track);
    const QList<QUuid> ids = MediaImportService::loadMediaIDs(*event->mimeData());
    const QStringList files = ids.isEmpty() ? MediaImportService::loadFileURLs(*event->mimeData()) : QStringList();
    event->acceptProposedAction();
    // The editor's import may raise a dialog: it runs after the drop has ended.
    QPointer<TimelineLaneArea> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, ids, files, track, layer, start] {
            if (!self)
                return;
            const TimelinePanelCallbacks& k = self->m_model.callbacks();
            if (!ids.isEmpty() && k.onDropMediaIDs)
                k.onDropMediaIDs(ids, track, layer, start);
            else if (!files.isEmpty() && k.onDropFiles)
                k.onDropFiles(files, track, layer, start);
        },
        Qt::QueuedConnection);
}

void TimelineLaneArea::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(viewport()->rect(), VelotrineChromeContext::palette().surface);
    paintLanes(painter);
    paintHeaders(painter);
    paintRuler(painter);
}

void TimelineLaneArea::paintLanes(QPainter& painter)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const VelotrineProject* project = m_model.project();
    const double width = viewport()->width();
    const double scrollY = verticalScrollBar()->value();
    const double pps = m_model.bindings().pixelsPerSecond();
    painter.save();
    painter.setClipRect(QRectF(kLabel, kRulerHeight, width - kLabel, viewport()->height() - kRulerHeight));

    for (const Row& row : m_rows) {
        const QRectF band(kLabel, row.top - scrollY, width - kLabel, row.height);
        painter.fillRect(band, withOpacity(palette.subtleFill, palette.subtleFill.alphaF() * 0.6));
        if (m_dropLane == row.lane) {
            painter.fillRect(band, withOpacity(palette.brandAccent, 0.12));
            painter.setPen(QPen(palette.brandAccent, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(band.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
    if (!project) {
        painter.restore();
        return;
    }

    // Zoom blocks on the zoom lane.
    if (const Row* zoomRow = rowFor(TimelineLane::of(TrackKind::zoomPan, 0))) {
        const QSet<QUuid>& selected = m_model.bindings().selectedZoomIDs();
        for (const ZoomBlock& zoom : project->timeline.zooms) {
            const double left = paneX(zoom.range.start.seconds);
            const double right = paneX(zoom.range.end.seconds);
            if (right < kLabel || left > width)
                continue;
            const QRectF rect(left, zoomRow->top - scrollY + 3, std::max(right - left, 2.0), zoomRow->height - 6);
            const bool isSelected = selected.contains(zoom.id);
            QPainterPath path;
            path.addRoundedRect(rect, 5, 5);
            painter.fillPath(path, withOpacity(palette.brandAccent, isSelected ? 0.92 : zoom.isManual ? 0.6 : 0.38));
            if (isSelected)
                painter.strokePath(path, QPen(withOpacity(Qt::white, 0.95), 1.5));
            if (rect.width() > 36) {
                painter.setPen(Qt::white);
                painter.setFont(VelotrineTheme::systemFont(10, QFont::DemiBold));
                const QString text = zoom.isManual ? QStringLiteral("Zoom") : QStringLiteral("Auto zoom");
                painter.drawText(rect.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width() - 12)));
            }
        }
    }

    // Clip blocks, in stored order so later ones lie on top.
    const QSet<QUuid>& selected = m_model.bindings().selectedClipIDs();
    for (const TimelineClip& clip : project->timeline.clips) {
        if (!isShown(clip))
            continue;
        const TimelineLane lane = TimelineLane::of(clip.track, clip.layerIndex);
        const Row* row = rowFor(lane);
        if (!row)
            continue;
        const QRectF rect = clipRect(clip, *row);
        if (rect.right() < kLabel || rect.left() > width || rect.bottom() < kRulerHeight)
            continue;
        painter.save();
        if (project->timeline.isClipHidden(clip))
            painter.setOpacity(0.18);
        else if (project->timeline.isLaneHidden(lane))
            painter.setOpacity(0.35);
        paintClip(painter, clip, rect, selected.contains(clip.id));
        painter.restore();
    }

    // The play area across the lanes.
    const TimelineBindings& b = m_model.bindings();
    if (b.playRangeStart() && b.playRangeEnd() && std::abs(*b.playRangeEnd() - *b.playRangeStart()) > 0.08) {
        const double left = paneX(std::min(*b.playRangeStart(), *b.playRangeEnd()));
        const double right = paneX(std::max(*b.playRangeStart(), *b.playRangeEnd()));
        const QRectF band(left, kRulerHeight, right - left, viewport()->height() - kRulerHeight);
        painter.fillRect(band, withOpacity(palette.brandAccent, 0.08));
        painter.fillRect(QRectF(left, band.top(), 1, band.height()), withOpacity(palette.brandAccent, 0.6));
        painter.fillRect(QRectF(right - 1, band.top(), 1, band.height()), withOpacity(palette.brandAccent, 0.6));
    }
    Q_UNUSED(pps);
    painter.restore();
}

void TimelineLaneArea::paintClip(QPainter& painter, const TimelineClip& clip, const QRectF& rect, bool selected)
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
    painter.setClipPath(body, Qt::IntersectClip);
    // The label, white with a soft shadow, from the leading edge.
    const int children
        = clip.kind == ClipKind::group ? int(m_model.timelineClipIndex().childIDsByParent.value(clip.id).size()) : 0;
    const QString text = TimelineClipLook::label(clip, children);
    painter.setFont(VelotrineTheme::systemFont(compact ? 8 : 10, QFont::DemiBold));
    const double padding = compact ? 4 : 8;
    const QRectF textRect = block.adjusted(padding, 0, -padding, 0);
    const QString elided = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(std::max(textRect.width(), 0.0)));
    painter.setPen(withOpacity(Qt::black, 0.75));
    painter.drawText(textRect.translated(0, 0.5), Qt::AlignLeft | Qt::AlignVCenter, elided);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);

    // Keyframes as small diamonds, in rows tall enough.
    if (!compact && !clip.keyframes.isEmpty()) {
        const double pps = m_model.bindings().pixelsPerSecond();
        const QSet<QUuid>& chosen = m_model.bindings().selectedKeyframeIDs();
        for (const LayerKeyframe& key : clip.keyframes) {
            const double x = block.left() + std::min(std::max(key.time * pps, 5.0), std::max(block.width() - 5, 5.0));
            const bool on = chosen.contains(key.id);
            const double size = on ? 9 : 7;
            LucideIcon::paint(painter, Lucide::Icon::diamond,
                QRectF(x - size / 2, block.center().y() - size / 2, size, size), on ? 2.8 : 2.2,
                on ? QColor(255, 204, 0) : QColor(Qt::white));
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

void TimelineLaneArea::paintHeaders(QPainter& painter)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const VelotrineProject* project = m_model.project();
    const double height = viewport()->height();
    const double scrollY = verticalScrollBar()->value();
    painter.fillRect(QRectF(0, 0, kLabel, height), palette.elevated);
    painter.fillRect(QRectF(kLabel - 1, 0, 1, height), palette.hairline);
    painter.save();
    painter.setClipRect(QRectF(0, kRulerHeight, kLabel - 1, height - kRulerHeight));
    for (const Row& row : m_rows) {
        const QRectF rect(0, row.top - scrollY, kLabel - 1, row.height);
        if (rect.bottom() < kRulerHeight || rect.top() > height)
            continue;
        const bool hidden = project && project->timeline.isLaneHidden(row.lane);
        const bool locked = project && project->timeline.lockedLanes.contains(row.lane.id());
        painter.setPen(Qt::NoPen);
        painter.setBrush(TimelineClipLook::trackColor(row.lane.track));
        painter.drawRoundedRect(QRectF(12, rect.center().y() - 4, 8, 8), 2, 2);
        painter.setFont(VelotrineTheme::systemFont(row.height < 28 ? 11 : 12, QFont::Medium));
        painter.setPen(hidden ? palette.secondaryLabel : palette.primaryLabel);
        double right = rect.right() - 10;
        for (auto [on, icon] :
            { std::pair { locked, Lucide::Icon::lock }, std::pair { hidden, Lucide::Icon::eyeOff } }) {
            if (!on)
                continue;
            LucideIcon::paint(
                painter, icon, QRectF(right - 12, rect.center().y() - 6, 12, 12), 2, palette.secondaryLabel);
            right -= 18;
        }
        const QRectF textRect(28, rect.top(), right - 28, rect.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(laneTitle(row.lane), Qt::ElideRight, int(textRect.width())));
    }
    painter.restore();
}

void TimelineLaneArea::paintRuler(QPainter& painter)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const double width = viewport()->width();
    const QRectF ruler(0, 0, width, kRulerHeight);
    painter.fillRect(ruler, palette.surface);
    painter.fillRect(QRectF(0, kRulerHeight - 1, width, 1), palette.hairline);
    painter.fillRect(QRectF(0, 0, kLabel, kRulerHeight), palette.elevated);
    painter.fillRect(QRectF(kLabel - 1, 0, 1, kRulerHeight), palette.hairline);

    const VelotrineProject* project = m_model.project();
    if (!project)
        return;
    painter.save();
    painter.setClipRect(QRectF(kLabel, 0, width - kLabel, kRulerHeight));
    const TimelineTimeScale scale = m_model.timeScale();
    const double step = rulerStep(scale.pixelsPerSecond);
    const double minor = step / 5;
    const double first = std::max(scale.timeOrigin, timeAtPaneX(kLabel) - step);
    const double last = std::min(scale.end(), timeAtPaneX(width) + step);
    painter.setFont(VelotrineTheme::systemFont(10, QFont::Normal, true));
    for (double t = std::floor((first - scale.timeOrigin) / minor) * minor; t + scale.timeOrigin <= last + 1e-9;
         t += minor) {
        const double seconds = t + scale.timeOrigin;
        const double x = std::round(paneX(seconds)) + 0.5;
        const bool major = std::abs(std::remainder(t, step)) < minor / 2;
        painter.fillRect(QRectF(x, kRulerHeight - (major ? 8 : 4), 1, major ? 7 : 3),
            major ? palette.secondaryLabel : palette.tertiaryLabel);
        if (major) {
            painter.setPen(palette.secondaryLabel);
            painter.drawText(QRectF(x + 4, 0, 80, 13), Qt::AlignLeft | Qt::AlignVCenter, rulerText(seconds, step < 1));
        }
    }
    // Bookmarks: a flag at each, a band over each stretch.
    const QSet<QUuid>& chosen = m_model.bindings().selectedMarkerIDs();
    for (const TimelineMarker& marker : project->timeline.markers) {
        QColor color(marker.colorHex);
        if (!color.isValid())
            color = palette.brandAccent;
        const double x = paneX(marker.time.seconds);
        if (marker.endTime) {
            const double end = paneX(marker.endTime->seconds);
            painter.fillRect(QRectF(x, kRulerHeight - 5, end - x, 4), withOpacity(color, 0.55));
        }
        // Below the time labels, pointing down at the lanes.
        QPainterPath flag;
        flag.moveTo(x - 4, 12);
        flag.lineTo(x + 4, 12);
        flag.lineTo(x + 4, 17);
        flag.lineTo(x, 21);
        flag.lineTo(x - 4, 17);
        flag.closeSubpath();
        painter.fillPath(flag, color);
        if (chosen.contains(marker.id))
            painter.strokePath(flag, QPen(Qt::white, 1.2));
    }
    painter.restore();
}

} // namespace velotrine

#include "moc_TimelineLaneArea.cpp"
