#include "Core/Commands/AddTransitionCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

AddTransitionCommand::AddTransitionCommand(TransitionRef transition)
    : m_transition(std::move(transition))
{
}

void AddTransitionCommand::validate(const VelotrineProject& project) const
{
    const QList<TimelineClip>& clips = project.timeline.clips;
    if (!CommandSupport::findClip(clips, m_transition.betweenClipA)
        || !CommandSupport::findClip(clips, m_transition.betweenClipB))
        CommandSupport::fail(QStringLiteral("Transition clips missing"));
}

void AddTransitionCommand::execute(VelotrineProject& project)
{
    m_replaced.clear();
    QList<TransitionRef>& transitions = project.timeline.transitions;
    QList<TransitionRef> kept;
    for (qsizetype i = 0; i < transitions.size(); ++i) {
        const TransitionRef& t = transitions[i];
        if (t.betweenClipA == m_transition.betweenClipA && t.betweenClipB == m_transition.betweenClipB)
            m_replaced.append({ i, t });
        else
            kept.append(t);
    }
    kept.append(m_transition);
    transitions = std::move(kept);
}

void AddTransitionCommand::undo(VelotrineProject& project)
{
    QList<TransitionRef>& transitions = project.timeline.transitions;
    transitions.removeIf([&](const TransitionRef& t) { return t.id == m_transition.id; });
    for (const auto& [at, earlier] : m_replaced)
        transitions.insert(std::min(at, transitions.size()), earlier);
}

} // namespace velotrine
