#include "Features/Editor/Inspector/Overlay/OverlayMotionSection.h"

#include "Features/Editor/Inspector/LayerMotionRows.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspectorModel.h"

#include <QVBoxLayout>

namespace velotrine {

OverlayMotionSection::OverlayMotionSection(OverlayClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    LayerMotionRows::Texts texts;
    texts.toggleTooltip = QStringLiteral(
        "On: ease between keys (preview, settings, and export). Off: hold each pose until the next key.");
    texts.buttonTooltip = QStringLiteral("Adds start and end keys so you can animate point A to B");
    texts.buttonHint = QStringLiteral("Add keys from the timeline toolbar, or create an A→B pair.");
    texts.footer = QStringLiteral(
        "Controls the transition into this destination key. Preview and export use the same A → B curve.");
    LayerMotionRows::Handlers handlers;
    handlers.autoAnimate = [this](bool on) { m_model.setAutoAnimate(on); };
    handlers.createPair = [this] { m_model.createPair(); };
    handlers.easing = [this](const EasingChange& change) { m_model.motionEdit(change); };
    handlers.dragStarted = [this] { m_model.beginDrag(); };
    handlers.dragFinished = [this] { m_model.finishDrag(); };
    m_rows = new LayerMotionRows(texts, std::move(handlers));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_rows);
    refresh();
}

void OverlayMotionSection::refresh()
{
    const TimelineClip& clip = m_model.workingClip();
    m_rows->showMotion(clip.autoAnimate, clip.keyframes.size(), m_model.destinationKeyframe());
}

} // namespace velotrine

#include "moc_OverlayMotionSection.cpp"
