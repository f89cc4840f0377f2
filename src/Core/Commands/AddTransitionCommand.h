#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TransitionRef.h"

#include <QList>
#include <utility>

namespace velotrine {

// Puts a transition between two clips, replacing any transition already between the same
// ordered pair: adding one and changing one's style or duration are the same edit.
class AddTransitionCommand final : public EditorCommand {
public:
    explicit AddTransitionCommand(TransitionRef transition);

    QString name() const override { return QStringLiteral("AddTransition"); }
    EditorCommandKind kind() const override { return EditorCommandKind::addTransition; }
    // "Transition clips missing" unless both clips exist.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Removes the new transition and puts the replaced ones back at their former places.
    void undo(VelotrineProject& project) override;

private:
    TransitionRef m_transition;
    QList<std::pair<qsizetype, TransitionRef>> m_replaced; // former index, ascending
};

} // namespace velotrine
