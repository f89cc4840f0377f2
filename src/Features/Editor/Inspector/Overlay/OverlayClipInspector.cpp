#include "Features/Editor/Inspector/Overlay/OverlayClipInspector.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "Features/Editor/Inspector/Overlay/OverlayAppearanceSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayLayoutSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayLookSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayMediaSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayMotionSection.h"
#include "Features/Editor/Inspector/Overlay/OverlayPlaybackSection.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace velotrine {

namespace {

template <typename Section>
InspectorAccordion* overlayAccordion(
    const QString& title, OverlayClipInspectorModel& model, QPointer<Section>& held, QWidget* parent)
{
    return new InspectorAccordion(
        title, std::nullopt,
        [&model, &held](InspectorFormCard& card) {
            held = new Section(model);
            card.addRow(held);
        },
        parent);
}

} // namespace

OverlayClipInspector::OverlayClipInspector(const OverlayInspectorInputs& inputs, QWidget* parent)
    : InspectorViewOf<OverlayInspectorInputs>(parent)
{
    m_model.setInputs(inputs);
    m_model.onSent = [this] { refresh(); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_layout = overlayAccordion(QStringLiteral("Layout"), m_model, m_layoutSection, this);
    m_appearance = overlayAccordion(QStringLiteral("Appearance"), m_model, m_appearanceSection, this);
    m_look = overlayAccordion(QStringLiteral("Look"), m_model, m_lookSection, this);
    m_motion = overlayAccordion(QStringLiteral("Motion"), m_model, m_motionSection, this);
    m_media = overlayAccordion(QStringLiteral("Media"), m_model, m_mediaSection, this);
    m_playback = overlayAccordion(QStringLiteral("Playback"), m_model, m_playbackSection, this);
    for (InspectorAccordion* accordion : accordions()) {
        column->addWidget(accordion);
        accordion->setExpanded(true);
    }
    refresh();
}

QList<InspectorAccordion*> OverlayClipInspector::accordions() const
{
    return { m_layout, m_appearance, m_look, m_motion, m_media, m_playback };
}

void OverlayClipInspector::setInputs(const OverlayInspectorInputs& inputs)
{
    const TimelineClip before = m_model.inputs().common.clip;
    m_model.setInputs(inputs);
    const TimelineClip& clip = inputs.common.clip;
    if (clip.id != before.id || clip.look != before.look)
        revealLookIfNeeded();
    refresh();
}

void OverlayClipInspector::prepareForRemoval()
{
    // A held control ends through its commit, so nothing arrives after the inspector.
    if (m_layoutSection)
        m_layoutSection->finishDrags();
    if (m_appearanceSection)
        m_appearanceSection->finishDrags();
    if (m_lookSection)
        m_lookSection->finishDrags();
    if (m_mediaSection)
        m_mediaSection->finishDrags();
    if (m_playbackSection)
        m_playbackSection->finishDrags();
    m_model.finishDrag();
}

void OverlayClipInspector::showEvent(QShowEvent* event)
{
    InspectorViewOf<OverlayInspectorInputs>::showEvent(event);
    if (!event->spontaneous())
        revealLookIfNeeded();
}

void OverlayClipInspector::revealLookIfNeeded()
{
    if (OverlayClipInspectorModel::lookNeedsReveal(m_model.inputs().common.clip.look))
        m_look->setExpanded(true);
}

void OverlayClipInspector::refresh()
{
    m_media->setVisible(OverlayClipInspectorModel::showsMediaSection(m_model.workingClip()));
    m_playback->setVisible(m_model.showsPlayback());
    if (m_layoutSection)
        m_layoutSection->refresh();
    if (m_appearanceSection)
        m_appearanceSection->refresh();
    if (m_lookSection)
        m_lookSection->refresh();
    if (m_motionSection)
        m_motionSection->refresh();
    if (m_mediaSection)
        m_mediaSection->refresh();
    if (m_playbackSection)
        m_playbackSection->refresh();
}

} // namespace velotrine

#include "moc_OverlayClipInspector.cpp"
