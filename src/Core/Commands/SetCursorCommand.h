#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/CursorEnhancement.h"

#include <optional>

namespace velotrine {

// Replaces the project's cursor enhancement; the stored scale is clamped to 0.6 ... 2.5.
class SetCursorCommand final : public EditorCommand {
public:
    // `previous`: the record from before a live drag's first step, which undo puts back.
    explicit SetCursorCommand(CursorEnhancement cursor, std::optional<CursorEnhancement> previous = std::nullopt);

    QString name() const override { return QStringLiteral("SetCursor"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setCursor; }
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the replaced record back; nothing before any execution.
    void undo(VelotrineProject& project) override;

    const CursorEnhancement& cursor() const { return m_cursor; }
    const std::optional<CursorEnhancement>& previous() const { return m_previous; }

private:
    CursorEnhancement m_cursor;
    std::optional<CursorEnhancement> m_previous;
};

} // namespace velotrine
