#pragma once

#include "App/DesignSystem/Inspector/InspectorValueText.h"

#include <QLineEdit>

namespace velotrine {

class InspectorDragPair;

// The typed value box of a slider row: the value with prefix, suffix, display scale and
// zero word, in the 11-px monospaced value font at the trailing edge of a radius-8
// controlFill box at least `minWidth` wide. Focus shows the bare number; Return and
// focus-out commit (InspectorValueText::commitValueBox). The text is never rewritten
// while focused; while unfocused it follows setValue. The caller owns the value:
// `valueEdited` carries a write. Dragging the unfocused box sideways scrubs the value
// (InspectorValueScrub), one shown decimal per pixel, inside a dragStarted/dragFinished
// pair; a typed value is a whole change.
class InspectorSliderValueField : public QLineEdit {
    Q_OBJECT

public:
    explicit InspectorSliderValueField(InspectorValueText rules, int minWidth = 48, QWidget* parent = nullptr);
    ~InspectorSliderValueField() override;

    bool isDragging() const;
    void finishDrag();
    // The value a scrub moves per pixel: one unit of the last shown decimal, in model units.
    double scrubStep() const;

    double value() const { return m_value; }
    // A value from outside; a non-finite one leaves the text alone.
    void setValue(double value);
    const InspectorValueText& rules() const { return m_rules; }

    void commitDraft();

    QSize sizeHint() const override;

signals:
    void valueEdited(double value);
    void dragStarted();
    void dragFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    InspectorValueText m_rules;
    int m_minWidth;
    double m_value = 0;
    double m_scrubBase = 0;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
