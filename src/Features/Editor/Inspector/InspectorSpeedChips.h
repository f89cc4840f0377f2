#pragma once

#include "App/DesignSystem/InspectorChipRow.h"
#include "Features/Editor/Inspector/InspectorFactory.h"

#include <optional>

namespace velotrine {

class InspectorEvenChip;

// The row of speed preset chips: one even chip per preset, 4 apart, the chip within the
// speed tolerance of the shown speed tinted (none while the speed is mixed). A press
// reports the chip's speed. Main thread.
class InspectorSpeedChips : public InspectorChipRow {
    Q_OBJECT

public:
    explicit InspectorSpeedChips(const QList<InspectorSpeedPreset>& presets, QWidget* parent = nullptr);

    void setSpeed(std::optional<double> speed);
    const QList<InspectorEvenChip*>& chips() const { return m_chips; }

signals:
    void speedChosen(double speed);

private:
    QList<InspectorEvenChip*> m_chips;
    QList<double> m_speeds;
};

} // namespace velotrine
