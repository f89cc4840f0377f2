#include "Features/Editor/Inspector/Overlay/OverlayPlaybackSection.h"

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/ClipInspectorValues.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspectorModel.h"
#include "Features/Editor/Inspector/Overlay/OverlaySectionRows.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

OverlayPlaybackSection::OverlayPlaybackSection(OverlayClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chips(new InspectorSpeedChips(model.inputs().speedPresets))
    , m_speed(new InspectorSlider({ QStringLiteral("Speed"), ClipInspectorValues::kSpeedLower,
          ClipInspectorValues::kSpeedUpper, 0.05, 2, QStringLiteral("×"), QString(), 1 }))
    , m_pitch(new InspectorToggleRow(QStringLiteral("Change pitch"), InspectorToggleRow::LabelWidth::natural))
    , m_reverse(new InspectorToggleRow(QStringLiteral("Reverse"), InspectorToggleRow::LabelWidth::natural))
    , m_freeze(new InspectorSmallButton(QStringLiteral("Freeze Frame")))
{
    QVBoxLayout* column = OverlaySectionRows::column(this);
    column->addWidget(m_chips);
    connect(m_chips, &InspectorSpeedChips::speedChosen, this,
        [this](double speed) { callInspector(m_model.inputs().onSpeed, speed); });
    // The speed command rebuilds the preview, which no live step can carry: one call at the
    // release, one per typed entry.
    const auto report = [this](double speed) { callInspector(m_model.inputs().onSpeed, speed); };
    m_speedGesture = new InspectorSliderGesture(m_speed, { {}, {}, report, report });
    column->addWidget(m_speed);
    m_pitch->setToolTip(QStringLiteral("When off, keep original pitch while changing speed"));
    connect(m_pitch, &InspectorToggleRow::toggled, this,
        [this](bool on) { callInspector(m_model.inputs().onChangesPitch, on); });
    column->addWidget(m_pitch);
    connect(m_reverse, &InspectorToggleRow::toggled, this, [this] { callInspector(m_model.inputs().onReverse); });
    column->addWidget(m_reverse);
    connect(m_freeze, &QAbstractButton::clicked, this, [this] { callInspector(m_model.inputs().onFreeze); });
    m_freezeRow = inspectorLeadingRow(m_freeze);
    column->addWidget(m_freezeRow);
    refresh();
}

void OverlayPlaybackSection::refresh()
{
    const TimelineClip& clip = m_model.inputs().common.clip;
    m_chips->setSpeed(clip.speed);
    m_speedGesture->show(clip.speed);
    m_pitch->setVisible(bool(m_model.inputs().onChangesPitch));
    {
        const QSignalBlocker blocker(m_pitch);
        m_pitch->setOn(clip.changesPitch);
    }
    m_reverse->setVisible(m_model.showsPlaybackReverse());
    {
        const QSignalBlocker blocker(m_reverse);
        m_reverse->setOn(clip.isReversed);
    }
    m_freezeRow->setVisible(m_model.showsPlaybackFreeze());
}

void OverlayPlaybackSection::finishDrags() { m_speed->finishDrag(); }

} // namespace velotrine

#include "moc_OverlayPlaybackSection.cpp"
