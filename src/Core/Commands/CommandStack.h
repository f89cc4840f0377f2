#pragma once

#include "Core/Commands/CommandLogEntry.h"
#include "Core/Commands/EditorCommand.h"

#include <QList>
#include <QObject>

#include <memory>

namespace velotrine {

// The undo and redo history of the editor, with the log of everything performed, undone and
// redone. One per running application, owned by the application state; main thread only.
//
// The caller hands in a copy of the open project and stores it back only when the call
// returns; on an exception it drops the copy, so the open project never holds half a command.
// The stack itself raises nothing: it passes on what the command throws. A command whose undo
// or redo throws is lost (removed from its list before it runs). The lists and the log have
// no size limit and live in memory only.
class CommandStack final : public QObject {
    Q_OBJECT

public:
    using CommandPointer = std::shared_ptr<EditorCommand>;

    explicit CommandStack(QObject* parent = nullptr);

    // Validates and executes the command, pushes it, empties the redo list, stamps the
    // project's modification date and logs the command's name. A failure leaves the lists and
    // the log as they were (the project copy may hold part of the change).
    void perform(const CommandPointer& command, VelotrineProject& project);
    // Undoes the last performed command; with nothing to undo, changes nothing at all.
    void undo(VelotrineProject& project);
    // Validates and executes the last undone command again; with nothing to redo, nothing.
    void redo(VelotrineProject& project);
    // Records a command whose change is already in the project (the end of a live drag) as
    // perform would after executing it.
    void recordAlreadyApplied(const CommandPointer& command, VelotrineProject& project);
    // Empties both lists, for when another project is opened: commands find their targets by
    // id and must never be undone on a project they were not performed on. The log stays.
    void clearHistory();

    const QList<CommandPointer>& undoStack() const { return m_undoStack; }
    const QList<CommandPointer>& redoStack() const { return m_redoStack; }
    const QList<CommandLogEntry>& log() const { return m_log; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

signals:
    // After every change of either list or the log.
    void historyChanged();

private:
    void stampAndLog(VelotrineProject& project, const QString& entryName);

    QList<CommandPointer> m_undoStack; // oldest first
    QList<CommandPointer> m_redoStack; // the last one is redone next
    QList<CommandLogEntry> m_log;
};

} // namespace velotrine
