#pragma once

#include <QWidget>

namespace velotrine {

class InspectorToggleSwitch;

// The 64-px label and, at the trailing edge, a switch. The caller owns the state.
class InspectorToggleRow : public QWidget {
    Q_OBJECT

public:
    explicit InspectorToggleRow(const QString& title, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const;
    InspectorToggleSwitch* toggle() const { return m_switch; }

signals:
    void toggled(bool on);

private:
    InspectorToggleSwitch* m_switch;
};

} // namespace velotrine
