#include "Features/Recording/RecordBar/RecordBarRecordControl.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarRoundButton.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// An 8 x 8 red dot beside the running time.
class RecordingDot final : public QWidget {
public:
    explicit RecordingDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VelotrineTheme::danger());
        painter.drawEllipse(QRectF(rect()));
    }
};

// A 14-px hint icon in a 36 x 36 square with its tooltip.
QWidget* pickHint(Lucide::Icon icon, const QString& help, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setFixedSize(RecordBarRoundButton::kSide, RecordBarRoundButton::kSide);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* glyph = new LucideIcon(icon, 14, 2, box);
    glyph->setColor(VelotrineChromeContext::palette().secondaryLabel);
    layout->addWidget(glyph, 0, Qt::AlignCenter);
    FastTooltip::install(box, help, 0);
    return box;
}

} // namespace

RecordBarRecordControl::RecordBarRecordControl(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->setAlignment(Qt::AlignHCenter);
    const auto add = [column](QWidget* widget) { column->addWidget(widget, 0, Qt::AlignHCenter); };

    m_record = new RecordBarRoundButton(
        { [] { return VelotrineTheme::danger(); }, std::nullopt }, RecordBarStrings::startRecording(), this);
    m_pickWindow = pickHint(Lucide::Icon::hand, RecordBarStrings::clickAWindow(), this);
    m_pickRegion = pickHint(Lucide::Icon::scan, RecordBarStrings::dragARegion(), this);
    m_dot = new RecordingDot(this);
    m_time = new QLabel(RecordBarModel::timeString(0), this);
    m_time->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    mono.setWeight(QFont::DemiBold);
    m_time->setFont(mono);
    m_timeTooltip = FastTooltip::install(m_time, {}, 0);
    m_dotTooltip = FastTooltip::install(m_dot, {}, 0);
    m_stop = new RecordBarRoundButton({ [] { return VelotrineTheme::danger(); }, Lucide::Icon::square, 11, 2.4 },
        RecordBarStrings::stopRecordingShortcut(), this);
    m_spinner = new ActivitySpinner(16, this);
    m_retry = new RecordBarRoundButton(
        { [] { return VelotrineChromeContext::palette().brandAccent; }, Lucide::Icon::rotateCcw, 12, 2.4 },
        RecordBarStrings::tryAgain(), this);
    for (QWidget* widget :
        { static_cast<QWidget*>(m_record), m_pickWindow, m_pickRegion, m_dot, static_cast<QWidget*>(m_time),
            static_cast<QWidget*>(m_stop), static_cast<QWidget*>(m_spinner), static_cast<QWidget*>(m_retry) })
        add(widget);
    connect(m_record, &QAbstractButton::clicked, this, &RecordBarRecordControl::startClicked);
    connect(m_retry, &QAbstractButton::clicked, this, &RecordBarRecordControl::startClicked);
    connect(m_stop, &QAbstractButton::clicked, this, &RecordBarRecordControl::stopClicked);
    m_control = RecordBarModel::RecordControl::retry; // differs, so the first set applies
    setControl(RecordBarModel::RecordControl::record);
}

void RecordBarRecordControl::setControl(RecordBarModel::RecordControl control)
{
    if (m_control == control)
        return;
    m_control = control;
    using C = RecordBarModel::RecordControl;
    m_record->setVisible(control == C::record);
    m_pickWindow->setVisible(control == C::pickingWindow);
    m_pickRegion->setVisible(control == C::pickingRegion);
    m_dot->setVisible(control == C::recording);
    m_time->setVisible(control == C::recording);
    m_stop->setVisible(control == C::recording);
    m_spinner->setVisible(control == C::finishing);
    m_retry->setVisible(control == C::retry);
}

void RecordBarRecordControl::setTime(const QString& text) { m_time->setText(text); }

void RecordBarRecordControl::setFrameCounts(const QString& text)
{
    m_timeTooltip->setText(text);
    m_dotTooltip->setText(text);
}

void RecordBarRecordControl::setStartEnabled(bool enabled)
{
    m_record->setEnabled(enabled);
    m_retry->setEnabled(enabled);
}

QWidget* RecordBarRecordControl::visibleControl() const
{
    using C = RecordBarModel::RecordControl;
    switch (m_control) {
    case C::record:
        return m_record;
    case C::pickingWindow:
        return m_pickWindow;
    case C::pickingRegion:
        return m_pickRegion;
    case C::recording:
        return m_stop;
    case C::finishing:
        return m_spinner;
    case C::retry:
        return m_retry;
    }
    return m_record;
}

} // namespace velotrine

#include "moc_RecordBarRecordControl.cpp"
