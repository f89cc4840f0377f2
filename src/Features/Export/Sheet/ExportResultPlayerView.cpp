#include "Features/Export/Sheet/ExportResultPlayerView.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"
#include "Platform/Media/PreviewMediaPlayer.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

namespace {

constexpr int kControlsHeight = 36;
constexpr int kSliderSteps = 1000;

// The controls sit on black in either palette: their icons are white.
QIcon whiteIcon(Lucide::Icon icon)
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    LucideIcon::paint(p, icon, QRectF(0, 0, 16, 16), 2.2, Qt::white);
    return QIcon(pixmap);
}

} // namespace

ExportResultPlayerView::ExportResultPlayerView(PreviewMediaPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 0, 12, 6);
    column->addStretch(1);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    auto* play = new QToolButton;
    play->setAutoRaise(true);
    play->setIconSize(QSize(16, 16));
    play->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"));
    connect(play, &QToolButton::clicked, this, [this] {
        if (m_player.rate() != 0) {
            m_player.pause();
        } else {
            if (m_player.currentTime() >= m_player.currentItemDuration() - 0.05)
                m_player.seek(0, 0, 0, {});
            m_player.playImmediately(1);
        }
        refreshControls();
    });
    controls->addWidget(play);
    m_play = play;
    m_position = new QSlider(Qt::Horizontal);
    m_position->setRange(0, kSliderSteps);
    connect(m_position, &QSlider::sliderMoved, this, [this](int value) {
        const double duration = m_player.currentItemDuration();
        if (std::isfinite(duration))
            m_player.seek(duration * value / kSliderSteps, 0, 0, {});
    });
    controls->addWidget(m_position, 1);
    m_time = ExportSheetStyle::textLabel(QString(), 11, QColor(255, 255, 255, 200), QFont::Medium);
    controls->addWidget(m_time);
    column->addLayout(controls);

    connect(&player, &PreviewMediaPlayer::framesChanged, this, qOverload<>(&QWidget::update));
    connect(&player, &PreviewMediaPlayer::rateChanged, this, &ExportResultPlayerView::refreshControls);
    connect(&player, &PreviewMediaPlayer::playedToEnd, this, &ExportResultPlayerView::refreshControls);
    m_clock = startTimer(250);
    refreshControls();
}

void ExportResultPlayerView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_clock)
        refreshControls();
}

void ExportResultPlayerView::refreshControls()
{
    const bool playing = m_player.rate() != 0;
    m_play->setIcon(whiteIcon(playing ? Lucide::Icon::pause : Lucide::Icon::play));
    m_play->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    const double now = m_player.currentTime();
    const double duration = m_player.currentItemDuration();
    const bool known = std::isfinite(now) && std::isfinite(duration) && duration > 0;
    if (!m_position->isSliderDown()) {
        const QSignalBlocker blocker(m_position);
        m_position->setValue(
            known ? static_cast<int>(std::round(kSliderSteps * std::clamp(now / duration, 0.0, 1.0))) : 0);
    }
    m_time->setText(known
            ? ExportSheetTexts::formatTimecode(now) + QStringLiteral(" / ") + ExportSheetTexts::formatTimecode(duration)
            : QString());
}

QRect ExportResultPlayerView::pictureRect() const { return rect().adjusted(0, 0, 0, -kControlsHeight); }

void ExportResultPlayerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage frame = m_player.currentFrame();
    if (frame.isNull())
        return;
    const QRect area = pictureRect();
    const QSize fitted = frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2, fitted.width(),
                    fitted.height()),
        frame);
}

} // namespace velotrine

#include "moc_ExportResultPlayerView.cpp"
