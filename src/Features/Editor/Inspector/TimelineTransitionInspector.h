#pragma once

#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"

#include <QPointer>

class QActionGroup;
class QMenu;

namespace velotrine {

class InspectorFormCard;

// The inspector of the transition selected on the timeline: "Style" with the style menu in
// its three groups, and "Duration" with the length (reported once at the release of a
// drag, held in 0.12 ... 2 s) and "Remove Transition". Owns no model. Both sections start
// open. Main thread.
class TimelineTransitionInspector final : public InspectorViewOf<TransitionInspectorInputs> {
    Q_OBJECT

public:
    explicit TimelineTransitionInspector(const TransitionInspectorInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const TransitionInspectorInputs& inputs) override;
    void prepareForRemoval() override;
    QList<InspectorAccordion*> accordions() const override { return { m_styleSection, m_durationSection }; }

    QMenu* styleMenu() const { return m_menu; }
    InspectorMenuField* styleField() const { return m_styleField; }
    InspectorSlider* durationSlider() const { return m_duration; }
    InspectorSmallButton* removeButton() const { return m_remove; }

private:
    void buildStyle(InspectorFormCard& card);
    void buildDuration(InspectorFormCard& card);
    void refresh();

    TransitionInspectorInputs m_inputs;
    QMenu* m_menu;
    QActionGroup* m_styles;
    InspectorAccordion* m_styleSection;
    InspectorAccordion* m_durationSection;
    QPointer<InspectorMenuField> m_styleField;
    QPointer<InspectorSlider> m_duration;
    QPointer<InspectorSliderGesture> m_durationGesture;
    QPointer<InspectorSmallButton> m_remove;
};

} // namespace velotrine
