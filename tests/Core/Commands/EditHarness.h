#pragma once

#include "Core/Commands/CommandStack.h"

#include "CommandTestSupport.h"

#include <memory>
#include <optional>

namespace velotrine::test {

// What the application state does around the stack: perform, undo and redo on a copy (the
// stack repairs after a perform and a redo, and reverts the repairs on undo) and store it back
// only on success.
class EditHarness {
public:
    explicit EditHarness(VelotrineProject project)
        : m_project(std::move(project))
    {
    }

    // The error message (a file error's after kFileErrorPrefix), or nothing on success.
    std::optional<QString> perform(const std::shared_ptr<EditorCommand>& command)
    {
        return walk([&](VelotrineProject& copy) { m_stack.perform(command, copy); });
    }
    // A change already made to the project (a live drag), recorded as the application state
    // does at the end of the gesture.
    void recordAlreadyApplied(const std::shared_ptr<EditorCommand>& command, VelotrineProject changed)
    {
        m_stack.recordAlreadyApplied(command, changed);
        m_project = std::move(changed);
    }
    std::optional<QString> undo()
    {
        return walk([&](VelotrineProject& copy) { m_stack.undo(copy); });
    }
    std::optional<QString> redo()
    {
        return walk([&](VelotrineProject& copy) { m_stack.redo(copy); });
    }

    const VelotrineProject& project() const { return m_project; }
    const TimelineDocument& timeline() const { return m_project.timeline; }
    CommandStack& stack() { return m_stack; }

private:
    template <typename Step> std::optional<QString> walk(Step&& step)
    {
        VelotrineProject copy = m_project;
        const std::optional<QString> failure = failureOrFileErrorOf([&] { step(copy); });
        if (!failure)
            m_project = std::move(copy);
        return failure;
    }

    VelotrineProject m_project;
    CommandStack m_stack;
};

} // namespace velotrine::test
