#include "Features/Timeline/Menus/TransitionHandleMenu.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QMenu>

namespace velotrine {

namespace TransitionHandleMenu {

void addTransitionEntries(QMenu& menu, TimelinePanelModel& model, const QUuid& clipA, const QUuid& clipB)
{
    TimelinePanelModel* target = &model;
    for (const TransitionEffect::StyleGroup& group : TransitionEffect::groupedStyles()) {
        menu.addSection(group.group);
        for (TransitionRef::Style style : group.styles)
            QObject::connect(
                menu.addAction(displayName(style)), &QAction::triggered, &menu, [target, clipA, clipB, style] {
                    TransitionRef transition;
                    transition.id = QUuid::createUuid();
                    transition.betweenClipA = clipA;
                    transition.betweenClipB = clipB;
                    transition.style = style;
                    transition.duration = MediaTime(kMenuTransitionSeconds);
                    if (target->callbacks().onAddTransition)
                        target->callbacks().onAddTransition(transition);
                });
    }
    const VelotrineProject* project = model.project();
    if (!project)
        return;
    for (const TransitionRef& existing : project->timeline.transitions)
        if (existing.betweenClipA == clipA && existing.betweenClipB == clipB) {
            menu.addSeparator();
            const QUuid id = existing.id;
            QObject::connect(
                menu.addAction(QStringLiteral("Remove Transition")), &QAction::triggered, &menu, [target, id] {
                    if (target->bindings().selectedTransitionID() == id)
                        target->bindings().setSelectedTransitionID(std::nullopt);
                    if (target->callbacks().onRemoveTransition)
                        target->callbacks().onRemoveTransition(id);
                });
            return;
        }
}

} // namespace TransitionHandleMenu

} // namespace velotrine
