#include "Features/Editor/Inspector/Shape/ShapeMotionSection.h"

#include "Features/Editor/Inspector/LayerMotionRows.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"

#include <QVBoxLayout>

namespace velotrine {

ShapeMotionSection::ShapeMotionSection(ShapeClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    LayerMotionRows::Texts texts;
    texts.toggleTooltip = QStringLiteral("On: ease between keys so preview, settings, and export match. Off: hold "
                                         "each pose.");
    texts.footer = QStringLiteral("Controls the transition into the destination key. Speed moves that key closer to "
                                  "or farther from the previous key; easing shapes the A → B curve.");
    LayerMotionRows::Handlers handlers;
    handlers.autoAnimate = [this](bool on) { m_model.setAutoAnimate(on); };
    handlers.createPair = [this] { m_model.createPair(); };
    handlers.easing = [this](const EasingChange& change) { m_model.motionEdit(change); };
    handlers.dragStarted = [this] { m_model.beginMotionDrag(); };
    handlers.dragFinished = [this] { m_model.finishMotionDrag(); };
    m_rows = new LayerMotionRows(texts, std::move(handlers));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_rows);
    refresh();
}

void ShapeMotionSection::refresh()
{
    const TimelineClip& clip = m_model.workingClip();
    m_rows->showMotion(clip.autoAnimate, clip.keyframes.size(), m_model.motionEditKey());
}

} // namespace velotrine

#include "moc_ShapeMotionSection.cpp"
