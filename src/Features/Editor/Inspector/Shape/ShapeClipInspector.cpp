#include "Features/Editor/Inspector/Shape/ShapeClipInspector.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "Features/Editor/Inspector/Shape/ShapeLayoutSection.h"
#include "Features/Editor/Inspector/Shape/ShapeMotionSection.h"
#include "Features/Editor/Inspector/Shape/ShapeStyleSections.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace velotrine {

namespace {

template <typename Section>
InspectorAccordion* shapeSectionAccordion(
    const QString& title, ShapeClipInspectorModel& model, QPointer<Section>& held, QWidget* parent)
{
    auto* accordion = new InspectorAccordion(
        title, std::nullopt,
        [&model, &held](InspectorFormCard& card) {
            held = new Section(model);
            card.addRow(held);
        },
        parent);
    return accordion;
}

} // namespace

ShapeClipInspector::ShapeClipInspector(
    const ShapeInspectorInputs& inputs, QWidget* parent, std::unique_ptr<InspectorCommitTimer> timer)
    : InspectorViewOf<ShapeInspectorInputs>(parent)
    , m_model(std::move(timer))
{
    m_model.setInputs(inputs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The scroll identifier stays while the title names the pose edited.
    m_layout = new InspectorAccordion(
        m_model.transformSectionTitle(), QStringLiteral("Layout"),
        [this](InspectorFormCard& card) {
            m_layoutSection = new ShapeLayoutSection(m_model);
            card.addRow(m_layoutSection);
        },
        this);
    m_shape = shapeSectionAccordion(QStringLiteral("Shape"), m_model, m_shapeSection, this);
    m_border = shapeSectionAccordion(QStringLiteral("Border"), m_model, m_borderSection, this);
    m_privacy = shapeSectionAccordion(QStringLiteral("Privacy blur"), m_model, m_privacySection, this);
    m_motion = shapeSectionAccordion(QStringLiteral("Motion"), m_model, m_motionSection, this);
    for (InspectorAccordion* accordion : accordions()) {
        column->addWidget(accordion);
        accordion->setExpanded(true);
    }
    connect(&m_model, &ShapeClipInspectorModel::changed, this, &ShapeClipInspector::refresh);
    refresh();
}

QList<InspectorAccordion*> ShapeClipInspector::accordions() const
{
    return { m_layout, m_shape, m_border, m_privacy, m_motion };
}

void ShapeClipInspector::setInputs(const ShapeInspectorInputs& inputs)
{
    m_model.setInputs(inputs);
    refresh();
}

void ShapeClipInspector::prepareForRemoval()
{
    if (m_layoutSection)
        m_layoutSection->finishDrags();
    m_model.flush();
}

void ShapeClipInspector::showEvent(QShowEvent* event)
{
    InspectorViewOf<ShapeInspectorInputs>::showEvent(event);
    if (!event->spontaneous()) {
        m_model.appear();
        refresh();
    }
}

void ShapeClipInspector::hideEvent(QHideEvent* event)
{
    InspectorViewOf<ShapeInspectorInputs>::hideEvent(event);
    if (!event->spontaneous())
        m_model.flush();
}

void ShapeClipInspector::refresh()
{
    m_layout->setTitle(m_model.transformSectionTitle());
    m_privacy->setVisible(m_model.showsPrivacyBlur());
    if (m_layoutSection)
        m_layoutSection->refresh();
    if (m_shapeSection)
        m_shapeSection->refresh();
    if (m_borderSection)
        m_borderSection->refresh();
    if (m_privacySection)
        m_privacySection->refresh();
    if (m_motionSection)
        m_motionSection->refresh();
}

} // namespace velotrine

#include "moc_ShapeClipInspector.cpp"
