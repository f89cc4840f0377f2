#pragma once

#include "App/DesignSystem/Inspector/InspectorValueText.h"

#include <QLineEdit>

namespace velotrine {

// The typed value box of a slider row: the value with prefix, suffix, display scale and
// zero word, in the 11-px monospaced value font at the trailing edge of a radius-8
// controlFill box at least `minWidth` wide. Focus shows the bare number; Return and
// focus-out commit (InspectorValueText::commitValueBox). The text is never rewritten
// while focused; while unfocused it follows setValue. The caller owns the value:
// `valueEdited` carries a write.
class InspectorSliderValueField : public QLineEdit {
    Q_OBJECT

public:
    explicit InspectorSliderValueField(InspectorValueText rules, int minWidth = 48, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // A value from outside; a non-finite one leaves the text alone.
    void setValue(double value);
    const InspectorValueText& rules() const { return m_rules; }

    void commitDraft();

    QSize sizeHint() const override;

signals:
    void valueEdited(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    InspectorValueText m_rules;
    int m_minWidth;
    double m_value = 0;
};

} // namespace velotrine
