#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QGuiApplication>
#include <QPainter>

namespace velotrine {

InspectorToggleSwitch::InspectorToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(sizeHint());
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorToggleSwitch::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.controlBorder, 1));
    painter.setBrush(isChecked() ? palette.controlChrome : palette.controlFill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

void InspectorToggleSwitch::focusOutEvent(QFocusEvent* event)
{
    // QAbstractButton lets go of a press on any focus loss, and its release then clicks nothing.
    if (isDown() && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        QWidget::focusOutEvent(event);
        return;
    }
    QAbstractButton::focusOutEvent(event);
}

} // namespace velotrine

#include "moc_InspectorToggleSwitch.cpp"
