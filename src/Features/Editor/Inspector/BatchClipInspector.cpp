#include "Features/Editor/Inspector/BatchClipInspector.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/ClipInspectorValues.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"
#include "Features/Editor/Style/CombineOpControl.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

const QString kBatchMixed = QStringLiteral("Mixed");

} // namespace

BatchClipInspector::BatchClipInspector(const BatchInspectorInputs& inputs, QWidget* parent)
    : InspectorViewOf<BatchInspectorInputs>(parent)
    , m_inputs(inputs)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_selection = new InspectorAccordion(
        QStringLiteral("Batch"), std::nullopt, [this](InspectorFormCard& card) { buildSelection(card); }, this);
    m_playback = new InspectorAccordion(
        QStringLiteral("Playback"), std::nullopt, [this](InspectorFormCard& card) { buildPlayback(card); }, this);
    m_audio = new InspectorAccordion(
        QStringLiteral("Audio"), std::nullopt, [this](InspectorFormCard& card) { buildAudio(card); }, this);
    m_zooms = new InspectorAccordion(
        QStringLiteral("Zooms"), std::nullopt,
        [](InspectorFormCard& card) {
            card.addRow(
                new InspectorHint(QStringLiteral("Select a zoom block alone to edit focus, strength, or animation.")));
        },
        this);
    for (InspectorAccordion* section : accordions()) {
        column->addWidget(section);
        section->setExpanded(true);
    }
    refresh();
}

QList<InspectorAccordion*> BatchClipInspector::accordions() const
{
    return { m_selection, m_playback, m_audio, m_zooms };
}

void BatchClipInspector::buildSelection(InspectorFormCard& card)
{
    m_group = new VelotrineProminentButton(QStringLiteral("Compound Layers"));
    m_group->setControlSize(VelotrineProminentButton::ControlSize::small);
    const auto tintGroup = [group = m_group] {
        if (group)
            group->setTint(VelotrineChromeContext::palette().controlAccent);
    };
    tintGroup();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, m_group, tintGroup);
    connect(m_group, &QAbstractButton::clicked, this, [this] { callInspector(m_inputs.onGroup); });
    card.addRow(inspectorLeadingRow(m_group));

    m_combineBlock = new QWidget;
    auto* block = new QVBoxLayout(m_combineBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    m_combineCaption = new InspectorCaption(QStringLiteral("Combine"), VelotrineTheme::systemFont(11, QFont::DemiBold));
    block->addWidget(m_combineCaption);
    m_combine = new CombineOpControl(CombineOpControl::Style::iconRow);
    m_combine->setSelectedOp(m_combineOp);
    connect(m_combine, &CombineOpControl::selectedOpEdited, this, [this](ShapeBooleanOp op) { m_combineOp = op; });
    connect(m_combine, &CombineOpControl::applyRequested, this,
        [this](ShapeBooleanOp op) { callInspector(m_inputs.onBoolean, op); });
    block->addWidget(m_combine, 0, Qt::AlignLeft);
    m_mask = new InspectorSmallButton(QStringLiteral("Use as Mask"));
    m_mask->setToolTip(QStringLiteral("Top selected shape masks layers below · non-destructive"));
    connect(m_mask, &QAbstractButton::clicked, this, [this] { callInspector(m_inputs.onUseAsMask); });
    block->addWidget(m_mask, 0, Qt::AlignLeft);
    card.addRow(m_combineBlock);
    card.addRow(new InspectorHint(QStringLiteral("Batch edits apply to every selected clip that supports them.")));
    refresh();
}

void BatchClipInspector::buildPlayback(InspectorFormCard& card)
{
    m_chips = new InspectorSpeedChips(inspectorSpeedPresets());
    connect(m_chips, &InspectorSpeedChips::speedChosen, this,
        [this](double speed) { callInspector(m_inputs.onSpeed, speed); });
    card.addRow(m_chips);
    m_speed = new InspectorSlider({ QStringLiteral("Speed"), ClipInspectorValues::kSpeedLower,
        ClipInspectorValues::kSpeedUpper, 0.05, 2, QStringLiteral("×"), QString(), 1 });
    const auto report = [this](double speed) { callInspector(m_inputs.onSpeed, speed); };
    // A drag from "Mixed" shows the number it moves to.
    const auto showNumber = [this] { m_speed->setDisplayOverride(std::nullopt); };
    m_speedGesture = new InspectorSliderGesture(m_speed, { showNumber, {}, report, report });
    card.addRow(m_speed);
    m_speedHint = new InspectorHint(QString());
    card.addRow(m_speedHint);
    m_pitch = new InspectorToggleRow(QStringLiteral("Change pitch"), InspectorToggleRow::LabelWidth::natural);
    connect(
        m_pitch, &InspectorToggleRow::toggled, this, [this](bool on) { callInspector(m_inputs.onChangesPitch, on); });
    card.addRow(m_pitch);
    refresh();
}

void BatchClipInspector::buildAudio(InspectorFormCard& card)
{
    m_volume = new InspectorSlider({ QStringLiteral("Volume"), 0, ClipInspectorValues::kVolumeUpper, std::nullopt, 0,
        QStringLiteral("%"), QString(), 100 });
    const auto report = [this](double volume) { callInspector(m_inputs.onVolume, volume); };
    const auto showNumber = [this] { m_volume->setDisplayOverride(std::nullopt); };
    m_volumeGesture = new InspectorSliderGesture(m_volume, { showNumber, {}, report, report });
    card.addRow(m_volume);
    m_volumeHint = new InspectorHint(QString());
    card.addRow(m_volumeHint);
    refresh();
}

void BatchClipInspector::setInputs(const BatchInspectorInputs& inputs)
{
    m_inputs = inputs;
    refresh();
}

void BatchClipInspector::prepareForRemoval()
{
    if (m_speed)
        m_speed->finishDrag();
    if (m_volume)
        m_volume->finishDrag();
}

void BatchClipInspector::refresh()
{
    const QList<TimelineClip> speedClips = ClipInspectorValues::speedable(m_inputs.clips);
    const QList<TimelineClip> soundClips = ClipInspectorValues::audioClips(m_inputs.clips);
    const std::optional<double> speed = ClipInspectorValues::sharedSpeed(speedClips);
    const std::optional<bool> pitch = ClipInspectorValues::sharedChangesPitch(speedClips);
    const std::optional<double> volume = ClipInspectorValues::sharedVolume(soundClips);

    if (m_group)
        m_group->parentWidget()->setVisible(m_inputs.canGroup);
    if (m_combineBlock) {
        m_combineBlock->setVisible(m_inputs.canBoolean || m_inputs.canUseAsMask);
        m_combineCaption->setVisible(m_inputs.canBoolean);
        m_combine->setVisible(m_inputs.canBoolean);
        m_combine->setSelectedOp(m_combineOp);
        m_mask->setVisible(m_inputs.canUseAsMask);
    }

    m_playback->setVisible(!speedClips.isEmpty());
    if (m_chips)
        m_chips->setSpeed(speed);
    if (m_speed && !m_speedGesture->isDragging()) {
        m_speed->setDisplayOverride(speed ? std::nullopt : std::optional<QString>(kBatchMixed));
        m_speedGesture->show(ClipInspectorValues::batchSpeedValue(speedClips));
    }
    if (m_speedHint)
        m_speedHint->setText(
            QStringLiteral("Applies to Main + capture audio in this batch (%1 clips).").arg(speedClips.size()));
    if (m_pitch) {
        const QSignalBlocker blocker(m_pitch);
        m_pitch->setOn(pitch.value_or(true));
        m_pitch->toggle()->setEnabled(pitch.has_value());
    }

    m_audio->setVisible(!soundClips.isEmpty());
    if (m_volume && !m_volumeGesture->isDragging()) {
        m_volume->setDisplayOverride(volume ? std::nullopt : std::optional<QString>(kBatchMixed));
        m_volumeGesture->show(ClipInspectorValues::batchVolumeValue(soundClips));
    }
    if (m_volumeHint)
        m_volumeHint->setText(QStringLiteral("Updates all selected audio clips (%1).").arg(soundClips.size()));

    m_zooms->setVisible(m_inputs.zoomCount >= 1);
}

} // namespace velotrine

#include "moc_BatchClipInspector.cpp"
