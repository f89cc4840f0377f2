#include "Features/EditorSession/PlayheadScrubOverlay.h"

#include "Core/Utilities/HostClock.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

const QColor kPlayheadRed = QColor::fromRgbF(0.86f, 0.22f, 0.22f);

// The line and its cap, moved as one.
class PlayheadLine final : public QWidget {
public:
    explicit PlayheadLine(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double middle = PlayheadScrubOverlay::kLineWidth / 2;
        painter.fillRect(QRectF(middle - 1, 0, 2, std::max(height(), 1)), kPlayheadRed);
        QPainterPath cap;
        cap.moveTo(0, 1);
        cap.lineTo(PlayheadScrubOverlay::kLineWidth, 1);
        cap.lineTo(middle, 11);
        cap.closeSubpath();
        QColor outline(Qt::white);
        outline.setAlphaF(0.92f);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(kPlayheadRed);
        painter.drawPath(cap);
    }
};

} // namespace

PlayheadScrubOverlay::PlayheadScrubOverlay(PlayheadClock& clock, PlaybackEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_engine(engine)
    , m_line(new PlayheadLine(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_line->resize(int(kLineWidth), std::max(height(), 1));
}

PlayheadScrubOverlay::~PlayheadScrubOverlay()
{
    if (isVisible()) {
        m_engine.freezePlayhead = nullptr;
        m_engine.renderPlayhead = nullptr;
    }
}

void PlayheadScrubOverlay::apply(const PlayheadScrubInputs& inputs)
{
    const bool labelMoved = inputs.labelWidth != m_inputs.labelWidth;
    m_inputs = inputs;
    if (labelMoved)
        updateMask();
    if (!m_clock.isScrubbing() && !m_clock.isPlaying()) {
        m_clock.park(inputs.playheadSeconds);
        freezeNow();
    }
}

void PlayheadScrubOverlay::setScrollArea(QAbstractScrollArea* area) { m_scrollArea = area; }

double PlayheadScrubOverlay::paneWidth() const { return m_inputs.paneWidth > 1 ? m_inputs.paneWidth : width(); }

double PlayheadScrubOverlay::lower() const { return m_inputs.labelWidth + 10; }

double PlayheadScrubOverlay::upper() const { return std::max(lower() + 8, paneWidth() - 14); }

double PlayheadScrubOverlay::followLine() const { return lower() + (upper() - lower()) * 0.62; }

double PlayheadScrubOverlay::contentX(double time) const
{
    return (time - m_inputs.timeOrigin) * m_inputs.pixelsPerSecond + m_inputs.trackOriginWidth;
}

double PlayheadScrubOverlay::scrollOffset() const
{
    return m_scrollArea ? m_scrollArea->horizontalScrollBar()->value() : 0;
}

double PlayheadScrubOverlay::compensation() const { return m_scrollArea ? -scrollOffset() : m_inputs.scrollOriginX; }

double PlayheadScrubOverlay::lineX() const { return m_line->x() + kLineWidth / 2; }

void PlayheadScrubOverlay::placeAt(double paneX)
{
    const double clamped = std::clamp(paneX, lower(), upper());
    const int h = std::max(height(), 1);
    if (m_line->height() != h)
        m_line->resize(int(kLineWidth), h);
    m_line->move(int(std::lround(clamped - kLineWidth / 2)), 0);
}

void PlayheadScrubOverlay::paint(double time) { placeAt(contentX(time) + compensation()); }

void PlayheadScrubOverlay::freezeNow() { paint(m_clock.seconds()); }

void PlayheadScrubOverlay::paintFromClock()
{
    const double now = HostClock::now();
    if (m_clock.isPlaying()) {
        const double time = m_clock.currentSeconds(now);
        // The follow check runs on every second painted frame.
        if (m_frameCounter++ % 2 == 1)
            followScrollIfNeeded(time);
        paint(time);
        return;
    }
    paint(m_clock.mediaAtAnchor());
}

void PlayheadScrubOverlay::renderFrame()
{
    if (m_clock.isScrubbing()) {
        if (const std::optional<double> x = m_clock.scrubPaneX())
            placeAt(*x);
        return;
    }
    if (m_clock.isPlaying())
        paintFromClock();
}

void PlayheadScrubOverlay::followScrollIfNeeded(double time)
{
    if (!m_scrollArea)
        return;
    QScrollBar* bar = m_scrollArea->horizontalScrollBar();
    const double offset = bar->value();
    const double x = contentX(time);
    const double visible = x - offset;
    const double follow = followLine();
    const double clipWidth = m_scrollArea->viewport()->width();
    const auto* area = qobject_cast<QScrollArea*>(m_scrollArea.data());
    const double documentWidth
        = area && area->widget() ? double(area->widget()->width()) : m_inputs.expectedDocumentWidth;
    const double maxOffset = std::max(0.0, documentWidth - clipWidth);
    double target = 0;
    if (visible > follow + 56)
        target = std::min(std::max(offset, x - follow), maxOffset);
    else if (visible < lower() + 8) // left the pane on the left, as after a loop
        target = std::max(0.0, std::min(x - (lower() + 24), maxOffset));
    else
        return;
    if (std::abs(target - offset) > 0.5)
        bar->setValue(int(std::lround(target)));
}

void PlayheadScrubOverlay::updateMask()
{
    const int left = int(std::max(m_inputs.labelWidth, 0.0));
    setMask(QRegion(left, 0, std::max(width() - left, 1), std::max(height(), 1)));
}

void PlayheadScrubOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
    m_line->resize(int(kLineWidth), std::max(height(), 1));
    if (!m_clock.isPlaying())
        freezeNow();
}

void PlayheadScrubOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<PlayheadScrubOverlay> self(this);
    m_engine.freezePlayhead = [self] {
        if (self)
            self->freezeNow();
    };
    m_engine.renderPlayhead = [self] {
        if (self)
            self->renderFrame();
    };
    disconnect(m_playObserver);
    m_playObserver = connect(&m_clock, &PlayheadClock::playingDidChange, this, [this] {
        if (m_clock.isPlaying())
            paintFromClock();
        else
            freezeNow();
    });
    updateMask();
    freezeNow();
}

void PlayheadScrubOverlay::hideEvent(QHideEvent* event)
{
    m_engine.freezePlayhead = nullptr;
    m_engine.renderPlayhead = nullptr;
    disconnect(m_playObserver);
    QWidget::hideEvent(event);
}

} // namespace velotrine

#include "moc_PlayheadScrubOverlay.cpp"
