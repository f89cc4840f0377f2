#include "Features/Timeline/Panel/TimelineLaneArea.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/EditorSession/PlayheadScrubOverlay.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelineDropTarget.h"
#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelineMarkerOverlay.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePlayAreaBandLayer.h"
#include "Features/Timeline/Panel/TimelineRulerLayer.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderLayer.h"
#include "Features/Timeline/Panel/TimelineWheelZoom.h"
#include "Features/Timeline/WaveformCache.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velotrine {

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
    // While a drag blocks scrolling the bars stay put; the panel's own requests still apply.
    for (QScrollBar* each : { horizontalScrollBar(), verticalScrollBar() })
        connect(each, &QAbstractSlider::actionTriggered, this, [this, each] {
            if (m_model.blocksTimelineScroll())
                each->setSliderPosition(each->value());
        });

    // The playhead line lies over the lanes and the ruler and moves without a repaint.
    m_playhead = new PlayheadScrubOverlay(m_model.playheadClock(), m_model.playbackEngine(), viewport());
    m_playhead->setScrollArea(this);

    auto context = [this] { return paintContext(viewport()->rect()); };
    m_router = std::make_unique<TimelineGestureRouter>(*viewport(), context);
    m_drops = std::make_unique<TimelineDropTarget>(m_model, context);
    m_rows = std::make_shared<TimelineLaneRowsLayer>(m_model);
    m_router->addLayer(m_rows);
    m_router->addLayer(std::make_shared<TimelinePlayAreaBandLayer>(m_model));
    m_router->addLayer(std::make_shared<TimelineTrackHeaderLayer>(m_model));
    auto ruler = std::make_shared<TimelineRulerLayer>(m_model);
    ruler->addOverlay(std::make_shared<TimelineMarkerOverlay>(m_model));
    m_router->addLayer(ruler);

    connect(&m_model, &TimelinePanelModel::layoutChanged, this, &TimelineLaneArea::relayout);
    connect(&m_model, &TimelinePanelModel::zoomScrollRequested, this, &TimelineLaneArea::applyScrollRequest);
    connect(&m_model, &TimelinePanelModel::repaintRequested, this, &TimelineLaneArea::repaintLane);
    EditorSession& session = m_model.session();
    connect(&session, &EditorSession::playheadChanged, this, &TimelineLaneArea::syncPlayhead);
    connect(&session, &EditorSession::timelineZoomChanged, this, &TimelineLaneArea::relayout);
    for (auto signal : { &EditorSession::selectionChanged, &EditorSession::timelineZoomChanged,
             &EditorSession::playAreaChanged, &EditorSession::addingZoomChanged })
        connect(&session, signal, this, &TimelineLaneArea::syncAll);
    connect(&m_model, &TimelinePanelModel::preferencesChanged, this, &TimelineLaneArea::syncAll);
    // Arrived previews show at once.
    connect(&m_model.waveforms(), &WaveformCache::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&m_model.filmstrips(), &FilmstripCache::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, viewport(),
        qOverload<>(&QWidget::update));
    relayout();
}

TimelineLaneArea::~TimelineLaneArea() = default;

void TimelineLaneArea::addRowDelegate(std::shared_ptr<TimelineLaneRowDelegate> delegate)
{
    m_rows->addRowDelegate(std::move(delegate));
    viewport()->update();
}

void TimelineLaneArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_router->isPressed()) {
        m_router->cancel();
        event->accept();
        return;
    }
    event->ignore();
}

void TimelineLaneArea::relayout()
{
    const QList<TimelineLane> lanes = m_model.lanes();
    QList<double> heights;
    heights.reserve(lanes.size());
    for (const TimelineLane& lane : lanes)
        heights.append(m_model.laneHeight(lane));
    m_layout = TimelineLaneLayout::build(lanes, heights, viewport()->width(), viewport()->height(), m_model.duration(),
        m_model.session().state().timelineZoom);
    ++m_relayoutCount;
    syncScrollRanges();
    viewport()->update();
}

void TimelineLaneArea::syncScrollRanges()
{
    const double width = viewport()->width();
    const double height = viewport()->height();
    m_model.setTimelinePaneWidth(width);
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(int(width));
    h->setRange(0, std::max(0, int(std::ceil(m_layout.documentWidth - width))));
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(int(height));
    v->setRange(0, m_layout.scrollsVertically ? std::max(0, int(std::ceil(m_layout.contentHeight - height))) : 0);
    reportScroll();
}

void TimelineLaneArea::reportScroll()
{
    // Every value is kept, so the ruler, headers and time mapping never trail the lanes.
    m_model.setTimelineScrollOrigin(QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
    syncPlayhead();
}

void TimelineLaneArea::syncAll()
{
    syncPlayhead();
    viewport()->update();
}

void TimelineLaneArea::syncPlayhead()
{
    const TimelineTimeScale scale = m_model.timeScale();
    PlayheadScrubInputs inputs;
    inputs.playheadSeconds = m_model.session().playhead();
    inputs.labelWidth = TimelinePaintContext::kLabelWidth;
    inputs.trackOriginWidth = TimelinePaintContext::kLabelWidth + TimelinePaintContext::kGutter;
    inputs.paneWidth = viewport()->width();
    inputs.pixelsPerSecond = scale.pixelsPerSecond;
    inputs.scrollOriginX = scale.scrollX;
    inputs.timeOrigin = scale.timeOrigin;
    inputs.expectedDocumentWidth = m_layout.documentWidth;
    inputs.duration = scale.duration;
    inputs.snapEnabled = m_model.settings().snapEnabled();
    inputs.playableRanges = m_model.playableRanges();
    m_playhead->setGeometry(viewport()->rect());
    m_playhead->setVisible(m_model.project() != nullptr);
    m_playhead->apply(inputs);
}

void TimelineLaneArea::applyScrollRequest(const TimelineZoomScrollRequest& request)
{
    // The panel's own requests apply also while scrolling is blocked (edge scrolling).
    QScrollBar* h = horizontalScrollBar();
    const double width = viewport()->width();
    h->setRange(0, std::max(0, int(std::ceil(request.expectedDocumentWidth - width))));
    h->setValue(int(std::round(request.contentX - request.viewX)));
    reportScroll();
    viewport()->update();
}

void TimelineLaneArea::repaintLane(std::optional<TimelineLane> lane)
{
    if (lane) {
        const TimelinePaintContext context = paintContext(viewport()->rect());
        for (const TimelineLaneLayout::Row& row : m_layout.rows)
            if (row.lane == *lane) {
                viewport()->update(context.paneRowRect(row).intersected(context.lanesRegion()).toAlignedRect());
                return;
            }
    }
    viewport()->update();
}

void TimelineLaneArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TimelineLaneArea::scrollContentsBy(int, int)
{
    reportScroll();
    viewport()->update();
}

double TimelineLaneArea::paneX(double seconds) const { return m_model.paneX(seconds); }

TimelinePaintContext TimelineLaneArea::paintContext(QRectF exposed) const
{
    TimelinePaintContext context;
    context.model = &m_model;
    context.layout = &m_layout;
    context.palette = &VelotrineChromeContext::palette();
    context.clipIndex = &m_model.timelineClipIndex();
    context.scrollX = -horizontalScrollBar()->value();
    context.scrollY = -verticalScrollBar()->value();
    context.viewport = viewport()->rect();
    context.exposed = exposed;
    context.pixelsPerSecond = m_model.session().state().timelineZoom;
    context.timeOrigin = m_model.inputs().timeOrigin;
    context.window = m_model.visibleTimelineWindow();
    return context;
}

void TimelineLaneArea::paintViewport(QPainter& painter, QRect exposed)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(exposed, VelotrineChromeContext::palette().surface);
    const TimelinePaintContext context = paintContext(exposed);
    m_router->paint(painter, context);
}

bool TimelineLaneArea::event(QEvent* event)
{
    if (!m_router)
        return QAbstractScrollArea::event(event);
    switch (event->type()) {
    case QEvent::FocusOut:
        if (TimelineGestureRouter::isLostFocus(static_cast<QFocusEvent*>(event)->reason()))
            m_router->cancel();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        m_router->cancel();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

bool TimelineLaneArea::viewportEvent(QEvent* event)
{
    // The viewport's first events come before the router exists.
    if (!m_router)
        return QAbstractScrollArea::viewportEvent(event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(viewport());
        paintViewport(painter, static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    case QEvent::MouseMove:
        m_model.setTracksPointer(static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::Leave:
        m_model.setTracksPointer(std::nullopt);
        break;
    case QEvent::NativeGesture: {
        // A pinch comes only from XInput 2.4 touchpads: best effort.
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            if (const std::optional<double> factor = TimelineWheelZoom::pinchFactor(gesture->value())) {
                m_model.scaleTimelineZoom(*factor, gesture->position());
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    if (m_drops->handleEvent(event) || m_router->handleEvent(event))
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

void TimelineLaneArea::zoomBy(double travel, QPointF pane)
{
    if (const std::optional<double> factor = TimelineWheelZoom::factorForTravel(travel))
        m_model.scaleTimelineZoom(*factor, pane);
}

void TimelineLaneArea::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (TimelineWheelZoom::zooms(event->modifiers())) {
        zoomBy(TimelineWheelZoom::travel(event->pixelDelta(), event->angleDelta()), event->position());
        return;
    }
    if (m_model.blocksTimelineScroll())
        return;
    const QPoint delta = event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y())
        || verticalScrollBar()->maximum() == 0;
    QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(bar->value() - amount);
}

} // namespace velotrine

#include "moc_TimelineLaneArea.cpp"
