#pragma once

#include "App/DesignSystem/Inspector/InspectorValueText.h"

#include <QWidget>

#include <optional>

namespace velotrine {

class InspectorRowLabel;
class InspectorSliderTrack;
class InspectorSliderValueField;
class InspectorValuePill;

// One inspector row: the 64-px label, a slider over the range (in steps of `step`, or
// continuous) and the typed value box, 10 apart; with a display override, a read-only
// pill replaces the box. Typed values are not snapped to the slider's steps. The caller
// owns the value: setValue shows it and `valueEdited` carries the user's edits. A drag of
// the slider or a scrub of the value box is one dragStarted/dragFinished pair around its
// edits; an edit outside a pair (typed, keyboard, wheel) is a whole change.
class InspectorSlider : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        double lower = 0;
        double upper = 1;
        std::optional<double> step;
        int decimals = 0;
        QString suffix;
        QString prefix;
        double displayScale = 1;
        std::optional<QString> zeroDisplay;
        bool isSigned = false;
        std::optional<QString> displayOverride;
    };

    explicit InspectorSlider(Options options, QWidget* parent = nullptr);
    ~InspectorSlider() override;

    bool isDragging() const;
    void finishDrag();

    void setValue(double value);
    double value() const { return m_value; }

    // Renames the row in place; a drag goes on.
    void setTitle(const QString& title);
    QString title() const { return m_options.title; }

    // Switches between the override's read-only text and the typed value box without
    // rebuilding the row, so a drag of the slider goes on. Emits nothing.
    void setDisplayOverride(std::optional<QString> text);
    std::optional<QString> displayOverride() const { return m_options.displayOverride; }

    InspectorSliderTrack* track() const { return m_track; }
    // The value box; hidden while a display override shows, which the pill then holds.
    InspectorSliderValueField* valueField() const { return m_field; }
    InspectorValuePill* valuePill() const { return m_pill; }

signals:
    void valueEdited(double value);
    void dragStarted();
    void dragFinished();

private:
    Options m_options;
    double m_value = 0;
    InspectorRowLabel* m_label = nullptr;
    InspectorSliderTrack* m_track;
    InspectorSliderValueField* m_field = nullptr;
    InspectorValuePill* m_pill = nullptr;
};

} // namespace velotrine
