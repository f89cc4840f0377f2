#include "Features/Recording/RecordBar/RecordBarPlanButton.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velotrine {

namespace {

// The red Start / Stop face: an icon and a title, centred.
class PlanFace final : public QAbstractButton {
public:
    explicit PlanFace(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(36);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setFace(const QString& title, Lucide::Icon icon)
    {
        setText(title);
        m_icon = icon;
        update();
    }
    QSize sizeHint() const override { return { 120, 36 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = VelotrineTheme::danger();
        if (isDown())
            fill = fill.darker(115);
        if (!isEnabled())
            fill.setAlphaF(0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        const QFont font = VelotrineTheme::systemFont(12, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const double textWidth = metrics.horizontalAdvance(text());
        const double total = 12 + 6 + textWidth;
        const double left = (width() - total) / 2;
        LucideIcon::paint(painter, m_icon, QRectF(left, height() / 2.0 - 6, 12, 12), 2.2, Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(left + 18, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    Lucide::Icon m_icon = Lucide::Icon::circle;
};

} // namespace

RecordBarPlanButton::RecordBarPlanButton(QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* face = new PlanFace(this);
    m_button = face;
    stack->addWidget(face);
    m_busy = new QWidget(this);
    m_busy->setMinimumHeight(36);
    auto* busyRow = new QHBoxLayout(m_busy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(8);
    busyRow->addStretch(1);
    m_spinner = new ActivitySpinner(14, m_busy);
    busyRow->addWidget(m_spinner);
    m_busyText = RecordBarPainting::label(QString(), 11, QFont::Medium, m_busy);
    QPalette ink = m_busyText->palette();
    ink.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    m_busyText->setPalette(ink);
    busyRow->addWidget(m_busyText);
    busyRow->addStretch(1);
    stack->addWidget(m_busy);
    connect(face, &QAbstractButton::clicked, this, [this] {
        if (m_state == RecordBarModel::PlanButton::stop)
            emit stopClicked();
        else if (m_state == RecordBarModel::PlanButton::start)
            emit startClicked();
    });
    m_state = RecordBarModel::PlanButton::stop;
    setState(RecordBarModel::PlanButton::start, true);
}

void RecordBarPlanButton::setState(RecordBarModel::PlanButton state, bool startEnabled)
{
    using B = RecordBarModel::PlanButton;
    m_state = state;
    auto* face = static_cast<PlanFace*>(m_button);
    const bool busy = state == B::waiting || state == B::finishing;
    face->setVisible(!busy);
    m_busy->setVisible(busy);
    if (state == B::stop)
        face->setFace(RecordBarStrings::stopRecording(), Lucide::Icon::square);
    else
        face->setFace(RecordBarStrings::startRecording(), Lucide::Icon::circle);
    face->setEnabled(state == B::stop || startEnabled);
    m_busyText->setText(state == B::finishing ? RecordBarStrings::finishing() : RecordBarStrings::waiting());
}

QString RecordBarPlanButton::text() const
{
    using B = RecordBarModel::PlanButton;
    if (m_state == B::waiting || m_state == B::finishing)
        return m_busyText->text();
    return static_cast<QAbstractButton*>(m_button)->text();
}

} // namespace velotrine

#include "moc_RecordBarPlanButton.cpp"
