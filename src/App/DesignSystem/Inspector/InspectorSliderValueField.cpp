#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/Inspector/InspectorValueScrub.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

InspectorSliderValueField::InspectorSliderValueField(InspectorValueText rules, int minWidth, QWidget* parent)
    : QLineEdit(parent)
    , m_rules(std::move(rules))
    , m_minWidth(minWidth)
    , m_drag(new InspectorDragPair(this))
{
    connect(m_drag, &InspectorDragPair::started, this, [this] {
        m_scrubBase = m_value;
        update();
        emit dragStarted();
    });
    connect(m_drag, &InspectorDragPair::finished, this, [this] {
        update();
        emit dragFinished();
    });
    new InspectorValueScrub(this, m_drag, [this](int pixels) {
        const double next = m_rules.clamped(m_scrubBase + pixels * scrubStep());
        if (std::abs(next - m_value) > InspectorValueText::kWriteThreshold)
            emit valueEdited(next);
    });
    setFont(VelotrineTheme::valueFont());
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextMargins(6, 3, 6, 3);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
    setPalette(palette);
    setMinimumWidth(minWidth);
    setText(m_rules.displayText(m_value));
    connect(this, &QLineEdit::returnPressed, this, &InspectorSliderValueField::commitDraft);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
        setPalette(palette);
    });
}

InspectorSliderValueField::~InspectorSliderValueField() { finishDrag(); }

bool InspectorSliderValueField::isDragging() const { return m_drag->isActive(); }

void InspectorSliderValueField::finishDrag() { m_drag->finish(); }

double InspectorSliderValueField::scrubStep() const
{
    const double unit = std::pow(10.0, -std::max(0, m_rules.decimals));
    return m_rules.displayScale > 0 ? unit / m_rules.displayScale : unit;
}

void InspectorSliderValueField::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_value = value;
    if (!hasFocus() && text() != m_rules.displayText(value))
        setText(m_rules.displayText(value));
}

void InspectorSliderValueField::commitDraft()
{
    const InspectorValueText::Commit commit = m_rules.commitValueBox(text(), m_value);
    setText(commit.text);
    if (commit.write)
        emit valueEdited(*commit.write);
}

QSize InspectorSliderValueField::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(std::max(m_minWidth, metrics.horizontalAdvance(text()) + 18), metrics.height() + 10);
}

void InspectorSliderValueField::focusInEvent(QFocusEvent* event)
{
    setText(m_rules.editingText(m_value));
    QLineEdit::focusInEvent(event);
}

void InspectorSliderValueField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    commitDraft();
}

void InspectorSliderValueField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VelotrineChromeContext::palette().controlFill);
        painter.drawRoundedRect(
            QRectF(rect()), VelotrineTheme::kValueBoxCornerRadius, VelotrineTheme::kValueBoxCornerRadius);
        if (m_drag->isActive()) {
            // A scrub shows as the number field's focus ring does.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withOpacity(VelotrineChromeContext::palette().brandAccent, 0.55), 1));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                VelotrineTheme::kValueBoxCornerRadius, VelotrineTheme::kValueBoxCornerRadius);
        }
    }
    QLineEdit::paintEvent(event);
}

} // namespace velotrine

#include "moc_InspectorSliderValueField.cpp"
