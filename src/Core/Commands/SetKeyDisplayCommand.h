#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/KeyDisplaySettings.h"

#include <optional>

namespace velotrine {

// Replaces the project's keystroke display settings.
class SetKeyDisplayCommand final : public EditorCommand {
public:
    // `previous`: the record from before a live drag's first step, which undo puts back.
    explicit SetKeyDisplayCommand(
        KeyDisplaySettings settings, std::optional<KeyDisplaySettings> previous = std::nullopt);

    QString name() const override { return QStringLiteral("SetKeyDisplay"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setKeyDisplay; }
    // "Key display scale out of range" outside 0.4 ... 3, then "Key hold duration out of range"
    // outside 0.2 ... 4.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the replaced record back; nothing before any execution.
    void undo(VelotrineProject& project) override;

    const KeyDisplaySettings& settings() const { return m_settings; }
    const std::optional<KeyDisplaySettings>& previous() const { return m_previous; }

private:
    KeyDisplaySettings m_settings;
    std::optional<KeyDisplaySettings> m_previous;
};

} // namespace velotrine
