#pragma once

#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/Overlay/OverlayAppearanceSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspectorModel.h"
#include "Features/Editor/Inspector/Overlay/OverlayLayoutSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayLookSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayMediaSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayMotionSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayPlaybackSection.h"

#include <QPointer>

namespace velotrine {

class InspectorAccordion;

// The inspector of a media layer: the main screen picture, extra screen views and the
// b-roll, images and overlays clips. "Layout", "Appearance", "Look" and "Motion" always,
// "Media" for video and the screen and b-roll tracks, "Playback" in the main form. Its only
// state is the six open flags, which outlast a change of clip; "Look" opens by itself for a
// look that is not neutral. Main thread.
class OverlayClipInspector final : public InspectorViewOf<OverlayInspectorInputs> {
    Q_OBJECT

public:
    explicit OverlayClipInspector(const OverlayInspectorInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const OverlayInspectorInputs& inputs) override;
    void prepareForRemoval() override;
    QList<InspectorAccordion*> accordions() const override;

    OverlayClipInspectorModel& model() { return m_model; }
    InspectorAccordion* layoutAccordion() const { return m_layout; }
    InspectorAccordion* appearanceAccordion() const { return m_appearance; }
    InspectorAccordion* lookAccordion() const { return m_look; }
    InspectorAccordion* motionAccordion() const { return m_motion; }
    InspectorAccordion* mediaAccordion() const { return m_media; }
    InspectorAccordion* playbackAccordion() const { return m_playback; }
    OverlayLayoutSection* layoutSection() const { return m_layoutSection; }
    OverlayAppearanceSection* appearanceSection() const { return m_appearanceSection; }
    OverlayLookSection* lookSection() const { return m_lookSection; }
    OverlayMotionSection* motionSection() const { return m_motionSection; }
    OverlayMediaSection* mediaSection() const { return m_mediaSection; }
    OverlayPlaybackSection* playbackSection() const { return m_playbackSection; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void revealLookIfNeeded();

    OverlayClipInspectorModel m_model;
    InspectorAccordion* m_layout;
    InspectorAccordion* m_appearance;
    InspectorAccordion* m_look;
    InspectorAccordion* m_motion;
    InspectorAccordion* m_media;
    InspectorAccordion* m_playback;
    QPointer<OverlayLayoutSection> m_layoutSection;
    QPointer<OverlayAppearanceSection> m_appearanceSection;
    QPointer<OverlayLookSection> m_lookSection;
    QPointer<OverlayMotionSection> m_motionSection;
    QPointer<OverlayMediaSection> m_mediaSection;
    QPointer<OverlayPlaybackSection> m_playbackSection;
};

} // namespace velotrine
