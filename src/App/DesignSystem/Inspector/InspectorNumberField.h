#pragma once

#include "App/DesignSystem/Inspector/InspectorValueText.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace velotrine {

class InspectorDragPair;

// A titled numeric field with a unit: the number in the 12-px monospaced font, the unit
// (11 px, tertiary) after it, on a radius-6 box that brightens and takes a brand border
// while focused. Return and focus-out commit: a finite number, clamped to the range when
// there is one, reaches `onSet` when it differs from the value by more than 0.0001; any
// other text reverts. The field never changes its value itself: the caller's new value
// arrives through setValue. The text is never rewritten while focused. Dragging the
// unfocused field sideways scrubs the value (one shown decimal per pixel, clamped) through
// `onSet`, inside a dragStarted/dragFinished pair; a typed value is a whole change.
class InspectorNumberField : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString unit;
        int decimals = 0;
        std::optional<std::pair<double, double>> range;
    };

    InspectorNumberField(Options options, std::function<void(double)> onSet, QWidget* parent = nullptr);
    ~InspectorNumberField() override;

    bool isDragging() const;
    void finishDrag();

    double value() const { return m_value; }
    // A non-finite value leaves the text alone.
    void setValue(double value);
    QString format(double value) const { return m_rules.formatNumber(value); }
    QLineEdit* editor() const { return m_editor; }
    void commitDraft();

signals:
    void dragStarted();
    void dragFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InspectorValueText m_rules;
    std::function<void(double)> m_onSet;
    double m_value = 0;
    QLabel* m_title = nullptr;
    QWidget* m_box;
    QLineEdit* m_editor;
    QLabel* m_unit = nullptr;
    double m_scrubBase = 0;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
