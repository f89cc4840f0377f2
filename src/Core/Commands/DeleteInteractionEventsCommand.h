#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/InteractionEvent.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Removes recorded input events (key presses of the key display lane) by id.
class DeleteInteractionEventsCommand final : public EditorCommand {
public:
    explicit DeleteInteractionEventsCommand(QList<QUuid> eventIDs);

    QString name() const override { return QStringLiteral("DeleteInteractionEvents"); }
    EditorCommandKind kind() const override { return EditorCommandKind::deleteInteractionEvents; }
    // "No interaction events to delete".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Appends the removed events and sorts the track by time (stable).
    void undo(VelotrineProject& project) override;

private:
    QList<QUuid> m_eventIDs;
    QList<InteractionEvent> m_removed;
};

} // namespace velotrine
