#pragma once

#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionStyleMenuButton.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"

#include <QPointer>

namespace velotrine {

class InspectorSliderGesture;

// The interaction sounds inspector: one section, "Interaction sounds", with the "Mouse
// clicks" and "Typing" rows (a switch and, while on, the style menu) and, while either
// stored flag is set, the shared "Volume". A switch shows on only while its flag is set and
// its style is not `none`. Toggles and picks are one onChange each, a volume drag live
// steps and one commit; `preset` always passes through. Rows are shown and hidden, never
// rebuilt. Main thread.
class InteractionSoundsInspector final : public ProjectEffectInspector<InteractionSoundsInspectorInputs> {
    Q_OBJECT

public:
    explicit InteractionSoundsInspector(const InteractionSoundsInspectorInputs& inputs, QWidget* parent = nullptr);

    void prepareForRemoval() override;

    // The rows while the section is open (null while closed).
    InspectorToggleSwitch* clicksToggle() const { return m_clicks; }
    InspectorToggleSwitch* typingToggle() const { return m_typing; }
    QWidget* typingRow() const { return m_typingRow; }
    InteractionStyleMenuButton* clickMenu() const { return m_clickMenu; }
    InteractionStyleMenuButton* typingMenu() const { return m_typingMenu; }
    InspectorGroupDivider* volumeDivider() const { return m_volumeDivider; }
    InspectorSlider* volume() const { return m_volume; }

    // The typing row's tooltip: Linux grants key capture without a permission.
    static QString typingHelp();

protected:
    void refresh() override;

private:
    void build(InspectorFormCard& card);
    QWidget* makeToggleRow(const QString& title, QPointer<InspectorToggleSwitch>& toggle, QWidget* menu);
    void change(const InteractionSoundSettings& edited);

    ProjectEffectLiveDrag<InteractionSoundSettings> m_drag;
    QPointer<InspectorToggleSwitch> m_clicks;
    QPointer<InspectorToggleSwitch> m_typing;
    QPointer<QWidget> m_typingRow;
    QPointer<InteractionStyleMenuButton> m_clickMenu;
    QPointer<InteractionStyleMenuButton> m_typingMenu;
    QPointer<InspectorGroupDivider> m_volumeDivider;
    QPointer<InspectorSlider> m_volume;
    InspectorSliderGesture* m_volumeGesture = nullptr;
};

} // namespace velotrine
