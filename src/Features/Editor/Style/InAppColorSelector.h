#pragma once

#include "Features/Editor/Style/ColorSelectorRules.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;

namespace velotrine {

class CustomColorSheet;
class SpectrumHueSlider;

// The inspectors' colour row: a chip with the swatch, the hex field, the quick neutrals and
// the colour-panel button, and under it the hue strip.
//
// The host owns every value. setHex and setOpacity show the host's values (also from inside
// this selector's own signal); `colorEdited` carries each user action as one edit: a
// committed field, a quick swatch, a hue step or "Use Color". Its opacity is present only
// when the selector binds the host's opacity and the opacity rule changes it. Nothing here
// writes a model.
//
// The hue strip's press-to-release is one dragStarted/dragFinished pair around its edits;
// every other edit is a whole change. The field commits on Return and when it loses focus
// (not to a popup, not when the row is being hidden). The swatches, the colour-panel
// button and the hue strip never take focus. Main thread only.
class InAppColorSelector : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString label; // empty: no label and no gutter
        bool allowSystemPicker = true;
        bool compact = false; // the layout is the same either way
        bool bindsOpacity = false;
        QList<QuickNeutral> quickNeutrals = ColorSelectorRules::defaultQuickNeutrals();
    };

    explicit InAppColorSelector(Options options, QWidget* parent = nullptr);
    ~InAppColorSelector() override;

    void setHex(const QString& hex);
    void setOpacity(double opacity);
    QString hex() const { return m_hex; }
    HueState hueState() const { return m_hsb; }
    bool isDragging() const;
    // Whether the chip's swatch shows the checkerboard (a transparent value).
    bool swatchShowsCheckerboard() const;

    QLineEdit* hexField() const { return m_field; }
    SpectrumHueSlider* hueSlider() const { return m_hue; }
    QList<QAbstractButton*> quickSwatches() const { return m_quick; }
    QAbstractButton* panelButton() const { return m_panelButton; }
    // Made on the first press of the colour-panel button.
    CustomColorSheet* sheet() const { return m_sheet; }

signals:
    void colorEdited(const ColorEdit& edit);
    void dragStarted();
    void dragFinished();

private:
    friend class InAppColorSelectorField;
    void fieldFocused();
    void fieldLeft(Qt::FocusReason reason);
    void commitField();
    void apply(const ColorEdit& edit);
    void openSheet();
    std::optional<double> boundOpacity() const;
    void refresh();
    void fitFieldWidth();
    void fitChipToWidth(int width);

    Options m_options;
    QString m_hex;
    double m_opacity = 1;
    HueState m_hsb;
    QString m_draftSource; // the bound value the field's text was last taken from
    bool m_typed = false;
    QLineEdit* m_field;
    QWidget* m_swatch;
    QHBoxLayout* m_chipRow;
    int m_fieldFloor; // the field's least width: ideal, or the smallest when the chip is tight
    SpectrumHueSlider* m_hue;
    QList<QAbstractButton*> m_quick;
    QAbstractButton* m_panelButton = nullptr;
    CustomColorSheet* m_sheet = nullptr;
};

} // namespace velotrine
