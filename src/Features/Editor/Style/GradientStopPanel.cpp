#include "Features/Editor/Style/GradientStopPanel.h"

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/RemoveAddButtonRow.h"

#include <QVBoxLayout>

namespace velotrine {

GradientStopPanel::GradientStopPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_color = new InAppColorSelector({ QStringLiteral("Stop color") }, this);
    column->addWidget(m_color);
    m_position
        = new InspectorSlider({ QStringLiteral("Position"), 0, 1, 0.01, 0, QStringLiteral("%"), QString(), 100 }, this);
    column->addWidget(m_position);
    const RemoveAddButtons buttons
        = addRemoveAddButtonRow(column, QStringLiteral("Remove stop"), QStringLiteral("Add stop"), this);
    m_remove = buttons.remove;
    m_add = buttons.add;

    connect(
        m_color, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) { emit colorEdited(edit.hex); });
    connect(m_position, &InspectorSlider::valueEdited, this, &GradientStopPanel::positionEdited);
    connect(m_remove, &QAbstractButton::clicked, this, &GradientStopPanel::removeRequested);
    connect(m_add, &QAbstractButton::clicked, this, &GradientStopPanel::addRequested);
    connect(m_color, &InAppColorSelector::dragStarted, this, &GradientStopPanel::dragStarted);
    connect(m_color, &InAppColorSelector::dragFinished, this, &GradientStopPanel::dragFinished);
    connect(m_position, &InspectorSlider::dragStarted, this, &GradientStopPanel::dragStarted);
    connect(m_position, &InspectorSlider::dragFinished, this, &GradientStopPanel::dragFinished);
}

void GradientStopPanel::showStop(const CanvasGradientStop& stop, bool canRemove)
{
    m_color->setHex(stop.colorHex);
    m_position->setValue(stop.location);
    m_remove->setEnabled(canRemove);
}

} // namespace velotrine

#include "moc_GradientStopPanel.cpp"
