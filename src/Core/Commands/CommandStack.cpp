#include "Core/Commands/CommandStack.h"

#include "Core/Commands/EditPostProcessing.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

CommandStack::CommandStack(QObject* parent)
    : QObject(parent)
{
}

PostProcessingDiff CommandStack::repair(const EditorCommand& command, VelotrineProject& project)
{
    const TimelineDocument executed = project.timeline; // shares the lists until the repair changes them
    EditPostProcessing::afterPerform(command, project, &m_settledLanes);
    return PostProcessingDiff::between(executed, project.timeline);
}

void CommandStack::perform(const CommandPointer& command, VelotrineProject& project)
{
    command->validate(project);
    command->execute(project);
    recordAlreadyApplied(command, project);
}

void CommandStack::recordAlreadyApplied(const CommandPointer& command, VelotrineProject& project)
{
    PostProcessingDiff repairs = repair(*command, project);
    m_undoStack.append(command);
    m_undoRepairs.append(std::move(repairs));
    m_redoStack.clear();
    stampAndLog(project, command->name());
}

void CommandStack::undo(VelotrineProject& project)
{
    if (m_undoStack.isEmpty())
        return;
    const CommandPointer command = m_undoStack.takeLast();
    const PostProcessingDiff repairs = m_undoRepairs.takeLast();
    try {
        repairs.revert(project.timeline);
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
    PostProcessingDiff repairs;
    try {
        command->validate(project);
        command->execute(project);
        repairs = repair(*command, project);
    } catch (...) {
        emit historyChanged();
        throw;
    }
    m_undoStack.append(command);
    m_undoRepairs.append(std::move(repairs));
    stampAndLog(project, QStringLiteral("Redo ") + command->name());
}

void CommandStack::clearHistory()
{
    if (m_undoStack.isEmpty() && m_redoStack.isEmpty())
        return;
    m_undoStack.clear();
    m_undoRepairs.clear();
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

#include "moc_CommandStack.cpp"
