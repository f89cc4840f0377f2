#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/ProjectCover.h"

#include <optional>

namespace velotrine {

// Replaces the project's cover choice.
class SetCoverCommand final : public EditorCommand {
public:
    explicit SetCoverCommand(ProjectCover cover);

    QString name() const override { return QStringLiteral("SetCover"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setCover; }
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the replaced record back; nothing before any execution.
    void undo(VelotrineProject& project) override;

    const ProjectCover& cover() const { return m_cover; }

private:
    ProjectCover m_cover;
    std::optional<ProjectCover> m_previous;
};

} // namespace velotrine
