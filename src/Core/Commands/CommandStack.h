#pragma once

#include "Core/Commands/CommandLogEntry.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/PostProcessingDiff.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"

#include <QList>
#include <QObject>

#include <memory>

namespace velotrine {

// The undo and redo history of the editor, with the log of everything performed, undone and
// redone. One per running application, owned by the application state; main thread only.
//
// The caller hands in a copy of the open project and stores it back only when the call
// returns; on an exception it drops the copy, so the open project never holds half a command.
//
// A perform is the command's execute followed by the repairs every edit gets
// (EditPostProcessing::afterPerform). What the repairs changed is kept beside the command as an
// exact diff, so an undo first reverts the repairs and then runs the command's own undo: clips
// the command never touched but the lane or zoom repair moved come back exactly. A redo runs
// validate, execute and the repairs again and records a fresh diff.
// The stack itself raises nothing: it passes on what the command throws. A command whose undo
// or redo throws is lost (removed from its list before it runs). The lists and the log have
// no size limit and live in memory only.
class CommandStack final : public QObject {
    Q_OBJECT

public:
    using CommandPointer = std::shared_ptr<EditorCommand>;

    explicit CommandStack(QObject* parent = nullptr);

    // Validates and executes the command, repairs the project after it, pushes it, empties the
    // redo list, stamps the project's modification date and logs the command's name. A failure
    // leaves the lists and the log as they were (the project copy may hold part of the change).
    void perform(const CommandPointer& command, VelotrineProject& project);
    // Reverts the repairs of the last performed command, then undoes it; with nothing to undo,
    // changes nothing at all. No repair follows.
    void undo(VelotrineProject& project);
    // Validates, executes and repairs after the last undone command again; with nothing to
    // redo, nothing.
    void redo(VelotrineProject& project);
    // Records a command whose change is already in the project (the end of a live drag) as
    // perform would after executing it: the repairs run and are recorded, the command is not
    // validated or executed.
    void recordAlreadyApplied(const CommandPointer& command, VelotrineProject& project);
    // Empties both lists, for when another project is opened: commands find their targets by
    // id and must never be undone on a project they were not performed on. The log stays.
    void clearHistory();

    const QList<CommandPointer>& undoStack() const { return m_undoStack; }
    const QList<CommandPointer>& redoStack() const { return m_redoStack; }
    const QList<CommandLogEntry>& log() const { return m_log; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    // The recorded repairs of the command at that index of undoStack().
    const PostProcessingDiff& repairsAt(qsizetype index) const { return m_undoRepairs.at(index); }

signals:
    // After every change of either list or the log.
    void historyChanged();

private:
    void stampAndLog(VelotrineProject& project, const QString& entryName);
    PostProcessingDiff repair(const EditorCommand& command, VelotrineProject& project);

    QList<CommandPointer> m_undoStack; // oldest first
    QList<PostProcessingDiff> m_undoRepairs; // beside m_undoStack, index for index
    QList<CommandPointer> m_redoStack; // the last one is redone next
    QList<CommandLogEntry> m_log;
    TimelineClipLaneResolver::SettledLanes m_settledLanes;
};

} // namespace velotrine
