#pragma once

#include "Core/Commands/CommandStack.h"
#include "Core/Commands/EditPostProcessing.h"

#include "CommandTestSupport.h"

#include <memory>
#include <optional>

namespace velotrine::test {

// What the application state does around the stack: perform on a copy, post-process the copy
// (zoom normalisation after a zoom command, lane repair with the placed clips pinned) and
// store it back only on success; undo stores the copy as the stack leaves it, a redo gets the
// perform's post-processing again.
class EditHarness {
public:
    explicit EditHarness(VelotrineProject project)
        : m_project(std::move(project))
    {
    }

    // The error message, or nothing on success.
    std::optional<QString> perform(const std::shared_ptr<EditorCommand>& command)
    {
        VelotrineProject copy = m_project;
        const std::optional<QString> failure = failureOf([&] { m_stack.perform(command, copy); });
        if (failure)
            return failure;
        EditPostProcessing::afterPerform(*command, copy);
        m_project = std::move(copy);
        return std::nullopt;
    }
    std::optional<QString> undo()
    {
        return walk([&](VelotrineProject& copy) { m_stack.undo(copy); });
    }
    std::optional<QString> redo()
    {
        if (!m_stack.canRedo())
            return std::nullopt;
        const std::shared_ptr<EditorCommand> command = m_stack.redoStack().last();
        return walk([&](VelotrineProject& copy) {
            m_stack.redo(copy);
            EditPostProcessing::afterPerform(*command, copy);
        });
    }

    const VelotrineProject& project() const { return m_project; }
    const TimelineDocument& timeline() const { return m_project.timeline; }
    CommandStack& stack() { return m_stack; }

private:
    template <typename Step> std::optional<QString> walk(Step&& step)
    {
        VelotrineProject copy = m_project;
        const std::optional<QString> failure = failureOf([&] { step(copy); });
        if (!failure)
            m_project = std::move(copy);
        return failure;
    }

    VelotrineProject m_project;
    CommandStack m_stack;
};

} // namespace velotrine::test
