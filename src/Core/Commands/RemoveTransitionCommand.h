#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TransitionRef.h"

#include <optional>

namespace velotrine {

// Takes a transition out by id.
class RemoveTransitionCommand final : public EditorCommand {
public:
    explicit RemoveTransitionCommand(const QUuid& transitionID);

    QString name() const override { return QStringLiteral("RemoveTransition"); }
    EditorCommandKind kind() const override { return EditorCommandKind::removeTransition; }
    // "Transition not found" unless a transition has the id.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the removed transition back at its former place.
    void undo(VelotrineProject& project) override;

    const std::optional<TransitionRef>& previous() const { return m_previous; }

private:
    QUuid m_transitionID;
    std::optional<TransitionRef> m_previous;
    qsizetype m_previousIndex = 0;
};

} // namespace velotrine
