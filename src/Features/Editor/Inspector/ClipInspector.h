#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"

#include <QPointer>

#include <optional>

namespace velotrine {

class InspectorAccordion;
class InspectorFormCard;

// The inspector of a plain clip (chiefly the audio tracks'): "Playback" with the speed
// chips, the speed (reported once, at the release of a drag), "Change pitch", "Reverse" and
// "Freeze Frame" for the kinds that have them, and "Audio" with the volume on the sound
// tracks (live while dragged, then one commit). Owns no model: every change goes out
// through the inputs' callbacks. Both sections start open. Main thread.
class ClipInspector final : public InspectorViewOf<ClipInspectorInputs> {
    Q_OBJECT

public:
    explicit ClipInspector(const ClipInspectorInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const ClipInspectorInputs& inputs) override;
    void prepareForRemoval() override;
    QList<InspectorAccordion*> accordions() const override { return { m_playback, m_audio }; }

    // The rows while their section is open, for tests and the gallery.
    InspectorSpeedChips* speedChips() const { return m_chips; }
    InspectorSlider* speedSlider() const { return m_speed; }
    InspectorToggleRow* pitchToggle() const { return m_pitch; }
    InspectorToggleRow* reverseToggle() const { return m_reverse; }
    InspectorSmallButton* freezeButton() const { return m_freeze; }
    InspectorSlider* volumeSlider() const { return m_volume; }
    InspectorHint* volumeHint() const { return m_hint; }
    InspectorAccordion* playbackSection() const { return m_playback; }
    InspectorAccordion* audioSection() const { return m_audio; }

private:
    void buildPlayback(InspectorFormCard& card);
    void buildAudio(InspectorFormCard& card);
    void refresh();

    ClipInspectorInputs m_inputs;
    InspectorAccordion* m_playback;
    InspectorAccordion* m_audio;
    QPointer<InspectorSpeedChips> m_chips;
    QPointer<InspectorSlider> m_speed;
    QPointer<InspectorSliderGesture> m_speedGesture;
    QPointer<InspectorToggleRow> m_pitch;
    QPointer<InspectorToggleRow> m_reverse;
    QPointer<InspectorSmallButton> m_freeze;
    QPointer<InspectorSlider> m_volume;
    QPointer<InspectorSliderGesture> m_volumeGesture;
    QPointer<InspectorHint> m_hint;
    // The clip as it was when a volume drag began.
    std::optional<TimelineClip> m_volumeBaseline;
};

// A row holding `item` at its leading edge, at the row's full width.
QWidget* inspectorLeadingRow(QWidget* item);

} // namespace velotrine
