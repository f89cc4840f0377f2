#include "Core/Commands/DeleteInteractionEventsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>

namespace velotrine {

DeleteInteractionEventsCommand::DeleteInteractionEventsCommand(QList<QUuid> eventIDs)
    : m_eventIDs(std::move(eventIDs))
{
}

void DeleteInteractionEventsCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> ids(m_eventIDs.cbegin(), m_eventIDs.cend());
    const QList<InteractionEvent>& events = project.interactions.events;
    if (std::none_of(events.cbegin(), events.cend(), [&](const InteractionEvent& e) { return ids.contains(e.id); }))
        CommandSupport::fail(QStringLiteral("No interaction events to delete"));
}

void DeleteInteractionEventsCommand::execute(VelotrineProject& project)
{
    const QSet<QUuid> ids(m_eventIDs.cbegin(), m_eventIDs.cend());
    QList<InteractionEvent>& events = project.interactions.events;
    m_removed.clear();
    for (const InteractionEvent& event : std::as_const(events)) {
        if (ids.contains(event.id))
            m_removed.append(event);
    }
    events.removeIf([&](const InteractionEvent& e) { return ids.contains(e.id); });
}

void DeleteInteractionEventsCommand::undo(VelotrineProject& project)
{
    QList<InteractionEvent>& events = project.interactions.events;
    events.append(m_removed);
    CommandSupport::sortByTime(events);
}

} // namespace velotrine
