#pragma once

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorValuePill.h"
#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QList>

#include <QPointer>

namespace velotrine {

class InspectorSliderGesture;

// The key display inspector: one section, "Shortcut keys", with the visibility, "Size",
// "Hold", the chip count, unmodified keys, the text and background colours and the chip
// style and position sliders. Each edit leaves as the whole settings with exactly one field
// changed, nothing clamped: a slider drag as live steps and one commit, everything else as
// one onChange. A stored value outside a slider's range shows at the range's end and stays
// stored until that control is used. Main thread.
class KeyDisplayInspector final : public ProjectEffectInspector<KeyDisplayInspectorInputs> {
    Q_OBJECT

public:
    explicit KeyDisplayInspector(const KeyDisplayInspectorInputs& inputs, QWidget* parent = nullptr);

    void prepareForRemoval() override;

    // The rows while the section is open (null while closed).
    InspectorToggleRow* visibleToggle() const { return m_visible; }
    InspectorToggleRow* unmodifiedToggle() const { return m_unmodified; }
    // "Size", "Hold", "Bg opacity", "Font", "Radius", "X", "Y".
    InspectorSlider* slider(const QString& title) const;
    InspectorStepper* maxChipsStepper() const { return m_maxChips; }
    InspectorValuePill* maxChipsPill() const { return m_maxChipsPill; }
    InAppColorSelector* textColor() const { return m_text; }
    InAppColorSelector* backgroundColor() const { return m_background; }

protected:
    void refresh() override;

private:
    struct BoundSlider {
        KeyDisplayInspectorEdits::SliderRow row;
        QPointer<InspectorSlider> slider;
        InspectorSliderGesture* gesture = nullptr;
    };

    void build(InspectorFormCard& card);
    void addSlider(InspectorFormCard& card, const KeyDisplayInspectorEdits::SliderRow& row);
    QWidget* makeMaxChipsRow();
    void change(const KeyDisplaySettings& edited);

    ProjectEffectLiveDrag<KeyDisplaySettings> m_drag;
    QPointer<InspectorToggleRow> m_visible;
    QPointer<InspectorToggleRow> m_unmodified;
    QPointer<InspectorStepper> m_maxChips;
    bool m_stepperHeld = false; // between the stepper's dragStarted and dragFinished
    QPointer<InspectorValuePill> m_maxChipsPill;
    QPointer<InAppColorSelector> m_text;
    QPointer<InAppColorSelector> m_background;
    QList<BoundSlider> m_sliders;
};

} // namespace velotrine
