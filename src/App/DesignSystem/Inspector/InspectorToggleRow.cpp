#include "App/DesignSystem/Inspector/InspectorToggleRow.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>

namespace velotrine {

InspectorToggleRow::InspectorToggleRow(const QString& title, QWidget* parent)
    : InspectorToggleRow(title, LabelWidth::column, parent)
{
}

InspectorToggleRow::InspectorToggleRow(const QString& title, LabelWidth labelWidth, QWidget* parent)
    : QWidget(parent)
    , m_switch(new InspectorToggleSwitch)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    row->addWidget(new InspectorRowLabel(title,
        labelWidth == LabelWidth::column ? std::optional<int>(VelotrineTheme::kInspectorLabelWidth) : std::nullopt));
    row->addStretch(1);
    row->addWidget(m_switch);
    m_switch->setAccessibleName(title);
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool checked) {
        // The caller decides: show the old state until it answers.
        m_switch->setChecked(!checked);
        emit toggled(checked);
    });
}

void InspectorToggleRow::setOn(bool on) { m_switch->setChecked(on); }

bool InspectorToggleRow::isOn() const { return m_switch->isChecked(); }

} // namespace velotrine

#include "moc_InspectorToggleRow.cpp"
