#include "Core/Commands/CommandStack.h"

#include "Core/Models/VelotrineProject.h"

namespace velotrine {

CommandStack::CommandStack(QObject* parent)
    : QObject(parent)
{
}

void CommandStack::perform(const CommandPointer& command, VelotrineProject& project)
{
    command->validate(project);
    command->execute(project);
    recordAlreadyApplied(command, project);
}

void CommandStack::recordAlreadyApplied(const CommandPointer& command, VelotrineProject& project)
{
    m_undoStack.append(command);
    m_redoStack.clear();
    stampAndLog(project, command->name());
}

void CommandStack::undo(VelotrineProject& project)
{
    if (m_undoStack.isEmpty())
        return;
    const CommandPointer command = m_undoStack.takeLast();
    try {
        command->undo(project);
    } catch (...) {
        emit historyChanged();
        throw;
    }
    m_redoStack.append(command);
    stampAndLog(project, QStringLiteral("Undo ") + command->name());
}

void CommandStack::redo(VelotrineProject& project)
{
    if (m_redoStack.isEmpty())
        return;
    const CommandPointer command = m_redoStack.takeLast();
    try {
        command->validate(project);
        command->execute(project);
    } catch (...) {
        emit historyChanged();
        throw;
    }
    m_undoStack.append(command);
    stampAndLog(project, QStringLiteral("Redo ") + command->name());
}

void CommandStack::clearHistory()
{
    if (m_undoStack.isEmpty() && m_redoStack.isEmpty())
        return;
    m_undoStack.clear();
    m_redoStack.clear();
    emit historyChanged();
}

void CommandStack::stampAndLog(VelotrineProject& project, const QString& entryName)
{
    project.metadata.modifiedAt = QDateTime::currentDateTimeUtc();
    m_log.append(CommandLogEntry { entryName, QDateTime::currentDateTimeUtc(), std::nullopt });
    emit historyChanged();
}

} // namespace velotrine
