#include "Core/Commands/RemoveTransitionCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

RemoveTransitionCommand::RemoveTransitionCommand(const QUuid& transitionID)
    : m_transitionID(transitionID)
{
}

void RemoveTransitionCommand::validate(const VelotrineProject& project) const
{
    const QList<TransitionRef>& transitions = project.timeline.transitions;
    if (std::none_of(
            transitions.cbegin(), transitions.cend(), [&](const TransitionRef& t) { return t.id == m_transitionID; }))
        CommandSupport::fail(QStringLiteral("Transition not found"));
}

void RemoveTransitionCommand::execute(VelotrineProject& project)
{
    QList<TransitionRef>& transitions = project.timeline.transitions;
    m_previous.reset();
    const auto found = std::find_if(
        transitions.cbegin(), transitions.cend(), [&](const TransitionRef& t) { return t.id == m_transitionID; });
    if (found != transitions.cend()) {
        m_previous = *found;
        m_previousIndex = found - transitions.cbegin();
    }
    transitions.removeIf([&](const TransitionRef& t) { return t.id == m_transitionID; });
}

void RemoveTransitionCommand::undo(VelotrineProject& project)
{
    if (!m_previous)
        return;
    QList<TransitionRef>& transitions = project.timeline.transitions;
    transitions.insert(std::min(m_previousIndex, transitions.size()), *m_previous);
}

} // namespace velotrine
