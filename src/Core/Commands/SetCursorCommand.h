#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/CursorEnhancement.h"

#include <optional>

namespace velotrine {

// Replaces the project's cursor enhancement; the stored scale is clamped to 0.6 ... 2.5.
class SetCursorCommand final : public EditorCommand {
public:
    explicit SetCursorCommand(CursorEnhancement cursor);

    QString name() const override { return QStringLiteral("SetCursor"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setCursor; }
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the replaced record back; nothing before any execution.
    void undo(VelotrineProject& project) override;

    const CursorEnhancement& cursor() const { return m_cursor; }

private:
    CursorEnhancement m_cursor;
    std::optional<CursorEnhancement> m_previous;
};

} // namespace velotrine
