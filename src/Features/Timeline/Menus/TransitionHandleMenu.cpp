#include "Features/Timeline/Menus/TransitionHandleMenu.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QMenu>

namespace velotrine {

namespace TransitionHandleMenu {

namespace {

Presenter& transitionHandleMenuPresenter()
{
    static Presenter presenter;
    return presenter;
}

} // namespace

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TransitionCutPair& pair)
{
    auto menu = std::make_unique<QMenu>();
    TimelinePanelModel* target = &model;
    for (const TransitionEffect::StyleGroup& group : TransitionEffect::groupedStyles()) {
        menu->addSection(group.group);
        for (TransitionRef::Style style : group.styles) {
            if (!pair.transition) {
                QObject::connect(menu->addAction(QStringLiteral("Add ") + displayName(style)), &QAction::triggered,
                    menu.get(), [target, pair, style] { TransitionCutHandles::add(*target, pair, style); });
                continue;
            }
            TransitionRef restyled = *pair.transition;
            restyled.style = style;
            QObject::connect(menu->addAction(displayName(style)), &QAction::triggered, menu.get(),
                [target, restyled] { TransitionCutHandles::update(*target, restyled); });
        }
    }
    if (pair.transition) {
        menu->addSeparator();
        const QUuid id = pair.transition->id;
        QObject::connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, menu.get(),
            [target, id] { TransitionCutHandles::remove(*target, id); });
    }
    return menu;
}

void show(TimelinePanelModel& model, const TransitionCutPair& pair, QPoint globalPosition)
{
    const std::unique_ptr<QMenu> menu = build(model, pair);
    if (transitionHandleMenuPresenter())
        transitionHandleMenuPresenter()(*menu, globalPosition);
    else
        menu->exec(globalPosition);
}

void setPresenter(Presenter presenter) { transitionHandleMenuPresenter() = std::move(presenter); }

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
                    emit target->events().transitionAdded(transition);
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
                    if (target->session().selection().transitionID() == id)
                        target->session().changeSelection(
                            [&](EditorSelection& s) { s.selectTransition(std::nullopt); });
                    emit target->events().transitionRemoved(id);
                });
            return;
        }
}

} // namespace TransitionHandleMenu

} // namespace velotrine
