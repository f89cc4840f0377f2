#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"
#include "Features/Editor/Style/CombineOpControl.h"

#include <QPointer>

namespace velotrine {

class CombineOpControl;
class InspectorFormCard;

// The inspector of a multi-selection: "Batch" (Compound Layers, Combine, Use as Mask, its
// hint), "Playback" while a clip can be retimed (shared speed and pitch, "Mixed" where the
// clips disagree), "Audio" while a clip carries sound, and "Zooms" while zoom blocks are
// selected too. Speed and volume drags are reported once, at the release. Owns no model;
// its own state is the four open flags and the combine operation, which starts at union.
// Main thread.
class BatchClipInspector final : public InspectorViewOf<BatchInspectorInputs> {
    Q_OBJECT

public:
    explicit BatchClipInspector(const BatchInspectorInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const BatchInspectorInputs& inputs) override;
    void prepareForRemoval() override;
    QList<InspectorAccordion*> accordions() const override;

    InspectorAccordion* selectionSection() const { return m_selection; }
    InspectorAccordion* playbackSection() const { return m_playback; }
    InspectorAccordion* audioSection() const { return m_audio; }
    InspectorAccordion* zoomsSection() const { return m_zooms; }
    VelotrineProminentButton* groupButton() const { return m_group; }
    QWidget* combineBlock() const { return m_combineBlock; }
    CombineOpControl* combineControl() const { return m_combine; }
    InspectorSmallButton* maskButton() const { return m_mask; }
    InspectorSpeedChips* speedChips() const { return m_chips; }
    InspectorSlider* speedSlider() const { return m_speed; }
    InspectorHint* speedHint() const { return m_speedHint; }
    InspectorToggleRow* pitchToggle() const { return m_pitch; }
    InspectorSlider* volumeSlider() const { return m_volume; }
    InspectorHint* volumeHint() const { return m_volumeHint; }
    ShapeBooleanOp selectedCombineOp() const { return m_combineOp; }

private:
    void buildSelection(InspectorFormCard& card);
    void buildPlayback(InspectorFormCard& card);
    void buildAudio(InspectorFormCard& card);
    void refresh();

    BatchInspectorInputs m_inputs;
    ShapeBooleanOp m_combineOp = ShapeBooleanOp::union_;
    InspectorAccordion* m_selection;
    InspectorAccordion* m_playback;
    InspectorAccordion* m_audio;
    InspectorAccordion* m_zooms;
    QPointer<VelotrineProminentButton> m_group;
    QPointer<QWidget> m_combineBlock;
    QPointer<QWidget> m_combineCaption;
    QPointer<CombineOpControl> m_combine;
    QPointer<InspectorSmallButton> m_mask;
    QPointer<InspectorSpeedChips> m_chips;
    QPointer<InspectorSlider> m_speed;
    QPointer<InspectorSliderGesture> m_speedGesture;
    QPointer<InspectorHint> m_speedHint;
    QPointer<InspectorToggleRow> m_pitch;
    QPointer<InspectorSlider> m_volume;
    QPointer<InspectorSliderGesture> m_volumeGesture;
    QPointer<InspectorHint> m_volumeHint;
};

} // namespace velotrine
