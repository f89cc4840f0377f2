#include "Features/Editor/Inspector/InspectorSpeedChips.h"

#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "Features/Editor/Inspector/ClipInspectorValues.h"

namespace velotrine {

InspectorSpeedChips::InspectorSpeedChips(const QList<InspectorSpeedPreset>& presets, QWidget* parent)
    : InspectorChipRow(4, parent)
{
    for (const InspectorSpeedPreset& preset : presets) {
        auto* chip = new InspectorEvenChip(preset.label, this);
        chip->setObjectName(preset.label);
        addEvenChip(chip);
        m_chips.append(chip);
        m_speeds.append(preset.factor);
        connect(chip, &QAbstractButton::clicked, this, [this, speed = preset.factor] { emit speedChosen(speed); });
    }
}

void InspectorSpeedChips::setSpeed(std::optional<double> speed)
{
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(ClipInspectorValues::speedChipTinted(speed, m_speeds[i]));
}

} // namespace velotrine

#include "moc_InspectorSpeedChips.cpp"
