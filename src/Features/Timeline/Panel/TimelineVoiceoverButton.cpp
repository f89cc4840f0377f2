#include "Features/Timeline/Panel/TimelineVoiceoverButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace TimelineVoiceoverTime {

std::int64_t scheduledTenths(double seconds)
{
    if (!(seconds > 0))
        return 0;
    // The schedule's entries lie 0.2 s apart; the small allowance keeps 125.2 / 0.2 from
    // landing just under 626.
    return 2 * std::int64_t(std::floor(seconds / 0.2 + 1e-9));
}

QString text(std::int64_t tenths)
{
    tenths = std::max<std::int64_t>(0, tenths);
    const std::int64_t minutes = tenths / 600;
    const std::int64_t rest = tenths % 600;
    return QStringLiteral("%1:%2.%3").arg(minutes).arg(rest / 10, 2, 10, QLatin1Char('0')).arg(rest % 10);
}

QString text(double seconds) { return text(seconds > 0 ? std::int64_t(std::llround(seconds * 10)) : 0); }

} // namespace TimelineVoiceoverTime

namespace {

constexpr int kVoiceoverTickMs = 200;

QFont voiceoverTimeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString voiceoverIdleHelp()
{
    const QString key
        = EditorActionCatalog::tooltipKey(EditorActionCatalog::entry(EditorActionID::toggleVoiceoverRecord));
    return QObject::tr("Record a voiceover onto the Mic track at the playhead (%1)").arg(key);
}

} // namespace

TimelineVoiceoverButton::TimelineVoiceoverButton(TimelinePanelModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("voiceover"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_tick.setInterval(kVoiceoverTickMs);
    connect(&m_tick, &QTimer::timeout, this, &TimelineVoiceoverButton::refreshElapsed);
    m_model.windowActions().drive(*this, EditorActionID::toggleVoiceoverRecord);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    sync();
}

void TimelineVoiceoverButton::sync()
{
    const TimelinePanelInputs& inputs = m_model.inputs();
    m_recording = inputs.isRecordingVoiceover;
    const QString help = m_recording ? tr("Stop recording and place the take on the Mic track") : voiceoverIdleHelp();
    if (toolTip() != help) {
        setToolTip(help);
        setAccessibleName(help);
    }
    const bool timed = m_recording && inputs.voiceoverStartedAt.has_value();
    if (timed && !m_tick.isActive())
        m_tick.start();
    else if (!timed)
        m_tick.stop();
    refreshElapsed();
}

void TimelineVoiceoverButton::refreshElapsed()
{
    QString elapsed;
    if (m_recording && m_model.inputs().voiceoverStartedAt) {
        // A start in the future reads 0 (voiceoverElapsed keeps the sign).
        const double seconds = m_model.voiceoverElapsed().value_or(0);
        elapsed = TimelineVoiceoverTime::text(TimelineVoiceoverTime::scheduledTenths(seconds));
    }
    if (elapsed == m_elapsed)
        return;
    const bool widthChanged = elapsed.size() != m_elapsed.size();
    m_elapsed = elapsed;
    if (widthChanged)
        updateGeometry();
    update();
}

QSize TimelineVoiceoverButton::sizeHint() const
{
    if (m_elapsed.isEmpty())
        return QSize(28, 28);
    const qreal text = QFontMetricsF(voiceoverTimeFont()).horizontalAdvance(m_elapsed);
    return QSize(std::max(28, int(std::ceil(8 + 12 + 4 + text + 8))), 28);
}

void TimelineVoiceoverButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.6);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(tile,
        m_recording ? VelotrineTheme::systemColor(VelotrineTheme::SystemColor::red) : palette.toolbarInactiveFill);
    const QColor ink = m_recording ? QColor(Qt::white) : palette.primaryLabel;
    const Lucide::Icon icon = m_recording ? Lucide::Icon::micOff : Lucide::Icon::mic;
    if (m_elapsed.isEmpty()) {
        LucideIcon::paint(painter, icon, QRectF(width() / 2.0 - 6, height() / 2.0 - 6, 12, 12), 2.4, ink);
        return;
    }
    LucideIcon::paint(painter, icon, QRectF(8, height() / 2.0 - 6, 12, 12), 2.4, ink);
    painter.setFont(voiceoverTimeFont());
    painter.setPen(ink);
    painter.drawText(QRectF(8 + 12 + 4, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, m_elapsed);
}

} // namespace velotrine

#include "moc_TimelineVoiceoverButton.cpp"
