#pragma once

#include <QWidget>

namespace velotrine {

class InspectorToggleSwitch;

// The 64-px label (or, with `fullLabel`, the label at its natural width) and, at the
// trailing edge, a switch. The caller owns the state.
class InspectorToggleRow : public QWidget {
    Q_OBJECT

public:
    explicit InspectorToggleRow(const QString& title, QWidget* parent = nullptr);
    enum class LabelWidth { column, natural };
    InspectorToggleRow(const QString& title, LabelWidth labelWidth, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const;
    InspectorToggleSwitch* toggle() const { return m_switch; }

signals:
    void toggled(bool on);

private:
    InspectorToggleSwitch* m_switch;
};

} // namespace velotrine
