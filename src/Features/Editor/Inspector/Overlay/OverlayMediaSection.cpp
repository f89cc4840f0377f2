#include "Features/Editor/Inspector/Overlay/OverlayMediaSection.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/Overlay/OverlaySectionRows.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

OverlayMediaSection::OverlayMediaSection(OverlayClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_reverse(new InspectorToggleRow(QStringLiteral("Reverse"), InspectorToggleRow::LabelWidth::natural))
    , m_freezeHint(new InspectorHint(QStringLiteral("Freeze Frame (F) inserts a still hold at the playhead.")))
    , m_soundtrack(new InspectorToggleRow(QStringLiteral("Play soundtrack"), InspectorToggleRow::LabelWidth::natural))
    , m_volume(OverlaySectionRows::slider(
          model, OverlaySectionRows::percent(QStringLiteral("Volume"), 0, 2),
          [&model] { return OverlayClipInspectorModel::shownVolume(model.workingClip()); },
          [&model](double value) { model.setVolume(value); }))
    , m_hint(new InspectorHint(QString()))
{
    QVBoxLayout* column = OverlaySectionRows::column(this);
    column->addWidget(m_reverse);
    column->addWidget(m_freezeHint);
    column->addWidget(m_soundtrack);
    column->addWidget(m_volume->slider());
    column->addWidget(m_hint);
    connect(m_reverse, &InspectorToggleRow::toggled, this, [this](bool on) { m_model.setReversed(on); });
    connect(m_soundtrack, &InspectorToggleRow::toggled, this, [this](bool on) { m_model.setSoundtrack(on); });
    refresh();
}

void OverlayMediaSection::refresh()
{
    const TimelineClip& clip = m_model.workingClip();
    m_reverse->setVisible(isMovieKind(clip.kind));
    {
        const QSignalBlocker blocker(m_reverse);
        m_reverse->setOn(clip.isReversed);
    }
    m_freezeHint->setVisible(isFreezableKind(clip.kind));
    const bool sound = OverlayClipInspectorModel::showsSoundtrack(clip);
    m_soundtrack->setVisible(sound);
    {
        const QSignalBlocker blocker(m_soundtrack);
        m_soundtrack->setOn(OverlayClipInspectorModel::soundtrackPlays(clip));
    }
    m_volume->slider()->setVisible(sound);
    m_volume->refresh();
    m_hint->setVisible(sound);
    m_hint->setText(OverlayClipInspectorModel::soundtrackHint(clip, m_model.inputs().mediaHasAudio));
}

void OverlayMediaSection::finishDrags() { m_volume->slider()->finishDrag(); }

} // namespace velotrine

#include "moc_OverlayMediaSection.cpp"
