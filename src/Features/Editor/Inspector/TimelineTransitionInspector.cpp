#include "Features/Editor/Inspector/TimelineTransitionInspector.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/ClipInspectorValues.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"

#include <QActionGroup>
#include <QMenu>
#include <QVBoxLayout>

namespace velotrine {

TimelineTransitionInspector::TimelineTransitionInspector(const TransitionInspectorInputs& inputs, QWidget* parent)
    : InspectorViewOf<TransitionInspectorInputs>(parent)
    , m_inputs(inputs)
    , m_menu(new QMenu(this))
    , m_styles(new QActionGroup(m_menu))
{
    m_styles->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TransitionEffect::StyleGroup& group : TransitionEffect::groupedStyles()) {
        m_menu->addSection(group.group);
        for (TransitionRef::Style style : group.styles) {
            QAction* action = m_menu->addAction(displayName(style));
            action->setCheckable(true);
            action->setData(int(style));
            m_styles->addAction(action);
            connect(action, &QAction::triggered, this, [this, style] {
                TransitionRef edited = m_inputs.transition;
                edited.style = style;
                refresh(); // the check stays on the shown style until the inputs follow
                callInspector(m_inputs.onChange, edited);
            });
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_styleSection = new InspectorAccordion(
        QStringLiteral("Style"), std::nullopt, [this](InspectorFormCard& card) { buildStyle(card); }, this);
    m_durationSection = new InspectorAccordion(
        QStringLiteral("Duration"), std::nullopt, [this](InspectorFormCard& card) { buildDuration(card); }, this);
    column->addWidget(m_styleSection);
    column->addWidget(m_durationSection);
    m_styleSection->setExpanded(true);
    m_durationSection->setExpanded(true);
    refresh();
}

void TimelineTransitionInspector::buildStyle(InspectorFormCard& card)
{
    card.addRow(new InspectorHint(
        QStringLiteral("Drag timeline handles to change length. Pick a style here or from the handle menu.")));
    m_styleField = new InspectorMenuField(QStringLiteral("Style"), QString(), m_menu);
    card.addRow(m_styleField);
    refresh();
}

void TimelineTransitionInspector::buildDuration(InspectorFormCard& card)
{
    m_duration = new InspectorSlider({ QStringLiteral("Duration"), ClipInspectorValues::kTransitionDurationLower,
        ClipInspectorValues::kTransitionDurationUpper, std::nullopt, 2, QStringLiteral("s"), QString(), 1 });
    const auto report = [this](double seconds) {
        TransitionRef edited = m_inputs.transition;
        edited.duration = MediaTime(ClipInspectorValues::clampedTransitionDuration(seconds));
        callInspector(m_inputs.onChange, edited);
    };
    m_durationGesture = new InspectorSliderGesture(m_duration, { {}, {}, report, report });
    card.addRow(m_duration);
    card.addRow(new InspectorHint(
        QStringLiteral("The outgoing clip hands off to the next clip. Drag handles to change length.")));
    m_remove = new InspectorSmallButton(QStringLiteral("Remove Transition"));
    m_remove->setRole(InspectorSmallButton::Role::destructive);
    connect(m_remove, &QAbstractButton::clicked, this, [this] { callInspector(m_inputs.onRemove); });
    card.addRow(inspectorLeadingRow(m_remove));
    refresh();
}

void TimelineTransitionInspector::setInputs(const TransitionInspectorInputs& inputs)
{
    m_inputs = inputs;
    refresh();
}

void TimelineTransitionInspector::prepareForRemoval()
{
    if (m_duration)
        m_duration->finishDrag();
}

void TimelineTransitionInspector::refresh()
{
    const TransitionRef& transition = m_inputs.transition;
    for (QAction* action : m_styles->actions())
        action->setChecked(action->data().toInt() == int(transition.style));
    if (m_styleField)
        m_styleField->setValue(displayName(transition.style));
    if (m_durationGesture)
        m_durationGesture->show(transition.duration.seconds);
}

} // namespace velotrine

#include "moc_TimelineTransitionInspector.cpp"
