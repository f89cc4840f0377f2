#pragma once

#include <QAbstractButton>

namespace velotrine {

// A small switch, tinted controlChrome while on. The caller owns the state: a click
// emits `toggled` with the new state and the caller sets it with setChecked.
class InspectorToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit InspectorToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(28, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A mouse press still held when the focus moves on (the editor takes it back after every
    // press) ends in a click at its release.
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace velotrine
