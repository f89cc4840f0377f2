#include "Features/Timeline/Panel/TimelineOverviewStrip.h"

#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineSelectionSummary.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace velotrine {

namespace {

constexpr double kOverviewLabelPadding = 10;
constexpr int kSummaryTop = 15;
constexpr double kOverviewMainHeight = 16;
constexpr double kOverviewAudioHeight = 6;
constexpr double kOverviewAudioDrop = 14;

QFont overviewCaptionFont() { return VelotrineTheme::systemFont(10, QFont::Medium); }

} // namespace

TimelineOverviewStrip::TimelineOverviewStrip(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineOverviewStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kRowHeight);
    m_summary = new TimelineSelectionSummary(model, this);
    connect(&m_model, &TimelinePanelModel::inputsChanged, this, qOverload<>(&QWidget::update));
    connect(&m_model, &TimelinePanelModel::viewportChanged, this, qOverload<>(&QWidget::update));
    EditorSession& session = m_model.session();
    connect(&session, &EditorSession::selectionChanged, this, [this] {
        syncHeight();
        update();
    });
    for (auto signal :
        { &EditorSession::playheadChanged, &EditorSession::timelineZoomChanged, &EditorSession::playAreaChanged })
        connect(&session, signal, this, qOverload<>(&QWidget::update));
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    connect(&m_model.playheadClock(), &PlayheadClock::playingDidChange, this, &TimelineOverviewStrip::syncPlayback);
    syncHeight();
    syncPlayback();
}

TimelineOverviewStrip::~TimelineOverviewStrip()
{
    if (m_tickListener)
        PlaybackTicker::shared().removeTickListener(*m_tickListener);
}

double TimelineOverviewStrip::playheadSeconds() const
{
    const PlayheadClock& clock = m_model.playheadClock();
    return clock.isPlaying() ? clock.seconds() : m_model.session().playhead();
}

void TimelineOverviewStrip::syncPlayback()
{
    const bool playing = m_model.playheadClock().isPlaying();
    if (playing && !m_tickListener) {
        m_tickListener = PlaybackTicker::shared().addTickListener([this] { followPlayhead(); });
    } else if (!playing && m_tickListener) {
        PlaybackTicker::shared().removeTickListener(*m_tickListener);
        m_tickListener.reset();
    }
    update();
}

void TimelineOverviewStrip::followPlayhead()
{
    const QRectF strip = stripRect();
    const TimelineOverviewScale scale
        = TimelineOverviewScale::of(strip.width(), m_model.duration(), m_model.inputs().timeOrigin);
    const double x = timelineOverviewPlayheadX(scale, playheadSeconds());
    // The playhead moves on each frame; only its old and new columns are drawn again.
    if (std::abs(x - m_drawnPlayheadX) < 0.25)
        return;
    const double left = std::min(x, m_drawnPlayheadX) - 1;
    const double right = std::max(x, m_drawnPlayheadX) + 3;
    update(QRectF(left, strip.top(), right - left, strip.height()).toAlignedRect());
}

void TimelineOverviewStrip::syncHeight()
{
    // The row grows exactly when the summary has something to count.
    const bool selection = m_model.session().selection().count() > 0;
    setFixedHeight(selection ? kSelectedRowHeight : kRowHeight);
    placeSummary();
}

void TimelineOverviewStrip::placeSummary()
{
    const int top = kSummaryTop;
    m_summary->setGeometry(int(kOverviewLabelPadding), top,
        int(TimelinePanelMetrics::kLabelWidth - 2 * kOverviewLabelPadding), std::max(height() - top - 2, 1));
}

void TimelineOverviewStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSummary();
}

QRectF TimelineOverviewStrip::stripRect() const
{
    const double left = TimelinePanelMetrics::kLabelWidth;
    return { left, (height() - kStripHeight) / 2.0, std::max(1.0, width() - left), double(kStripHeight) };
}

const TimelineOverviewLists& TimelineOverviewStrip::lists()
{
    const VelotrineProject* project = m_model.project();
    const std::uint64_t revision = m_model.inputs().projectRevision;
    if (project != m_listsProject || revision != m_listsRevision) {
        m_lists = project ? TimelineOverviewLists::build(project->timeline) : TimelineOverviewLists {};
        m_listsProject = project;
        m_listsRevision = revision;
    }
    return m_lists;
}

void TimelineOverviewStrip::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(palette.elevated, palette.elevated.alphaF() * 0.4));
    painter.setFont(overviewCaptionFont());
    painter.setPen(palette.secondaryLabel);
    // Over the summary while it shows, else in the middle of the row.
    const double captionHeight = m_summary->isVisible() ? kSummaryTop : height();
    painter.drawText(
        QRectF(kOverviewLabelPadding, 0, TimelinePanelMetrics::kLabelWidth - kOverviewLabelPadding, captionHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Overview"));
    paintStrip(painter);
}

void TimelineOverviewStrip::paintStrip(QPainter& painter)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QRectF strip = stripRect();
    const TimelineOverviewScale scale
        = TimelineOverviewScale::of(strip.width(), m_model.duration(), m_model.inputs().timeOrigin);
    const TimelineOverviewLists& bars = lists();
    const QSet<QUuid>& selected = m_model.session().selection().clipIDs();
    const double middle = strip.center().y();
    painter.save();
    painter.translate(strip.left(), 0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.toolbarInactiveFill);
    painter.drawRoundedRect(QRectF(0, strip.top(), scale.width, strip.height()), 4, 4);

    const QColor accent = palette.brandAccent;
    const QColor selectedBar = withOpacity(accent, 0.95);
    const QColor plainBar = withOpacity(accent, 0.58);
    const QColor cut = withOpacity(Qt::white, 0.95);
    // Thousands of bars a paint: a bar too narrow to show its rounding, and every cut mark,
    // goes into one batch of plain rectangles per colour.
    std::vector<QRectF> narrowPlain;
    std::vector<QRectF> narrowSelected;
    std::vector<QRectF> cuts;
    cuts.reserve(size_t(bars.mainPicture.size()));
    for (const TimelineOverviewBar& bar : bars.mainPicture) {
        const double width = std::max(2.0, scale.length(bar.visualEnd - bar.start));
        const QRectF box(scale.x(bar.start), middle - kOverviewMainHeight / 2, width, kOverviewMainHeight);
        const bool isSelected = selected.contains(bar.id);
        if (width < 4) {
            (isSelected ? narrowSelected : narrowPlain).push_back(box);
        } else {
            painter.setBrush(isSelected ? selectedBar : plainBar);
            painter.drawRoundedRect(box, 2, 2);
        }
        cuts.push_back(QRectF(box.right() - 2, box.top(), 2, box.height()));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(plainBar);
    painter.drawRects(narrowPlain.data(), int(narrowPlain.size()));
    painter.setBrush(selectedBar);
    painter.drawRects(narrowSelected.data(), int(narrowSelected.size()));
    painter.setBrush(cut);
    painter.drawRects(cuts.data(), int(cuts.size()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(withOpacity(VelotrineTheme::systemColor(VelotrineTheme::SystemColor::indigo), 0.45));
    for (const TimelineOverviewBar& bar : bars.audio) {
        const double width = std::max(2.0, scale.length(bar.end - bar.start));
        painter.drawRoundedRect(QRectF(scale.x(bar.start), middle + kOverviewAudioDrop - kOverviewAudioHeight / 2,
                                    width, kOverviewAudioHeight),
            2, 2);
    }
    if (const std::optional<std::pair<double, double>> range = m_model.resolvedPlayRange()) {
        painter.setBrush(withOpacity(accent, 0.22));
        painter.drawRoundedRect(QRectF(scale.x(range->first), strip.top(),
                                    std::max(3.0, scale.length(range->second - range->first)), strip.height()),
            2, 2);
    }
    const TimelineOverviewWindow window = timelineOverviewWindow(
        scale, m_model.timeScale(), TimelinePanelMetrics::kLabelWidth, TimelinePanelMetrics::kTrackGutter);
    const QRectF frame(window.x, strip.top(), window.width, strip.height());
    painter.setBrush(withOpacity(accent, 0.12));
    painter.drawRoundedRect(frame, 3, 3);
    painter.setPen(QPen(withOpacity(accent, 0.9), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    const double playhead = timelineOverviewPlayheadX(scale, playheadSeconds());
    m_drawnPlayheadX = playhead;
    painter.fillRect(QRectF(playhead, strip.top(), 1.5, strip.height()),
        VelotrineTheme::systemColor(VelotrineTheme::SystemColor::red));
    painter.restore();
}

void TimelineOverviewStrip::jumpTo(double stripX)
{
    const QRectF strip = stripRect();
    const TimelineOverviewScale scale
        = TimelineOverviewScale::of(strip.width(), m_model.duration(), m_model.inputs().timeOrigin);
    double time = timelineOverviewPressTime(scale, stripX, lists().mainPicture);
    time = m_model.resolvedPlayhead(time);
    m_model.commitPlayheadJump(time, true);
    m_model.scrollTimeline(
        time, timelineOverviewAnchorX(m_model.state().timelinePaneWidth, TimelinePanelMetrics::kLabelWidth));
}

void TimelineOverviewStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !stripRect().contains(event->position()))
        return;
    m_pressing = true;
    jumpTo(event->position().x() - stripRect().left());
}

void TimelineOverviewStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressing && event->buttons().testFlag(Qt::LeftButton))
        jumpTo(event->position().x() - stripRect().left());
}

void TimelineOverviewStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressing = false;
}

} // namespace velotrine

#include "moc_TimelineOverviewStrip.cpp"
