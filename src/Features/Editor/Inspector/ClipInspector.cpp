#include "Features/Editor/Inspector/ClipInspector.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/ClipInspectorValues.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

QWidget* inspectorLeadingRow(QWidget* item)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item);
    layout->addStretch(1);
    return row;
}

ClipInspector::ClipInspector(const ClipInspectorInputs& inputs, QWidget* parent)
    : InspectorViewOf<ClipInspectorInputs>(parent)
    , m_inputs(inputs)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_playback = new InspectorAccordion(
        QStringLiteral("Playback"), std::nullopt, [this](InspectorFormCard& card) { buildPlayback(card); }, this);
    m_audio = new InspectorAccordion(
        QStringLiteral("Audio"), std::nullopt, [this](InspectorFormCard& card) { buildAudio(card); }, this);
    column->addWidget(m_playback);
    column->addWidget(m_audio);
    m_playback->setExpanded(true);
    m_audio->setExpanded(true);
    refresh();
}

void ClipInspector::buildPlayback(InspectorFormCard& card)
{
    m_chips = new InspectorSpeedChips(m_inputs.speedPresets);
    connect(m_chips, &InspectorSpeedChips::speedChosen, this,
        [this](double speed) { callInspector(m_inputs.onSpeed, speed); });
    card.addRow(m_chips);

    m_speed = new InspectorSlider({ QStringLiteral("Speed"), ClipInspectorValues::kSpeedLower,
        ClipInspectorValues::kSpeedUpper, 0.05, 2, QStringLiteral("×"), QString(), 1 });
    const auto reportSpeed = [this](double speed) { callInspector(m_inputs.onSpeed, speed); };
    m_speedGesture = new InspectorSliderGesture(m_speed, { {}, {}, reportSpeed, reportSpeed });
    card.addRow(m_speed);

    m_pitch = new InspectorToggleRow(QStringLiteral("Change pitch"), InspectorToggleRow::LabelWidth::natural);
    m_pitch->setToolTip(QStringLiteral("When off, keep original pitch while changing speed"));
    connect(
        m_pitch, &InspectorToggleRow::toggled, this, [this](bool on) { callInspector(m_inputs.onChangesPitch, on); });
    card.addRow(m_pitch);

    m_reverse = new InspectorToggleRow(QStringLiteral("Reverse"), InspectorToggleRow::LabelWidth::natural);
    connect(m_reverse, &InspectorToggleRow::toggled, this, [this] { callInspector(m_inputs.onReverse); });
    card.addRow(m_reverse);

    m_freeze = new InspectorSmallButton(QStringLiteral("Freeze Frame"));
    connect(m_freeze, &QAbstractButton::clicked, this, [this] { callInspector(m_inputs.onFreeze); });
    card.addRow(inspectorLeadingRow(m_freeze));
    refresh();
}

void ClipInspector::buildAudio(InspectorFormCard& card)
{
    m_volume = new InspectorSlider({ QStringLiteral("Volume"), 0, ClipInspectorValues::kVolumeUpper, std::nullopt, 0,
        QStringLiteral("%"), QString(), 100 });
    InspectorSliderGesture::Handlers handlers;
    handlers.started = [this] { m_volumeBaseline = m_inputs.clip; };
    handlers.live = [this](double volume) {
        if (m_volumeBaseline)
            callInspector(m_inputs.onVolumeLive, ClipInspectorValues::withVolume(*m_volumeBaseline, volume));
    };
    handlers.released = [this](double volume) {
        const std::optional<TimelineClip> before = std::exchange(m_volumeBaseline, std::nullopt);
        if (before)
            callInspector(m_inputs.onVolumeCommit, *before, ClipInspectorValues::withVolume(*before, volume));
    };
    handlers.typed = [this](double volume) { callInspector(m_inputs.onVolume, volume); };
    m_volumeGesture = new InspectorSliderGesture(m_volume, std::move(handlers));
    card.addRow(m_volume);
    m_hint = new InspectorHint(QString());
    card.addRow(m_hint);
    refresh();
}

void ClipInspector::setInputs(const ClipInspectorInputs& inputs)
{
    m_inputs = inputs;
    refresh();
}

void ClipInspector::prepareForRemoval()
{
    // A drag still held ends through its commit, so nothing arrives after the inspector.
    if (m_volume)
        m_volume->finishDrag();
    if (m_speed)
        m_speed->finishDrag();
}

void ClipInspector::refresh()
{
    const TimelineClip& clip = m_inputs.clip;
    if (m_chips)
        m_chips->setSpeed(clip.speed);
    if (m_speedGesture)
        m_speedGesture->show(clip.speed);
    if (m_pitch) {
        const QSignalBlocker blocker(m_pitch);
        m_pitch->setOn(clip.changesPitch);
    }
    if (m_reverse) {
        const QSignalBlocker blocker(m_reverse);
        m_reverse->setOn(clip.isReversed);
        m_reverse->setVisible(isMovieKind(clip.kind));
    }
    if (m_freeze)
        m_freeze->parentWidget()->setVisible(isFreezableKind(clip.kind));
    m_audio->setVisible(isAudioTrack(clip.track));
    if (m_volumeGesture)
        m_volumeGesture->show(ClipInspectorValues::shownVolume(clip));
    if (m_hint)
        m_hint->setText(ClipInspectorValues::volumeHint(clip.track));
}

} // namespace velotrine

#include "moc_ClipInspector.cpp"
