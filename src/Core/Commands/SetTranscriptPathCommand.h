#pragma once

#include "Core/Commands/EditorCommand.h"

#include <QString>

#include <optional>

namespace velotrine {

// Records where the project's transcript lies in the package. The path is stored as given;
// every reader resolves it inside the package.
class SetTranscriptPathCommand final : public EditorCommand {
public:
    explicit SetTranscriptPathCommand(std::optional<QString> relativePath);

    QString name() const override { return QStringLiteral("SetTranscript"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setTranscriptPath; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QString>& previous() const { return m_previous; }

private:
    std::optional<QString> m_relativePath;
    std::optional<QString> m_previous;
};

} // namespace velotrine
