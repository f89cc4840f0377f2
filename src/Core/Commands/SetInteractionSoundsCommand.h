#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/InteractionSoundSettings.h"

#include <optional>

namespace velotrine {

// Replaces the project's click and typing sound settings.
class SetInteractionSoundsCommand final : public EditorCommand {
public:
    // `previous`: the record from before a live drag's first step, which undo puts back.
    explicit SetInteractionSoundsCommand(
        InteractionSoundSettings settings, std::optional<InteractionSoundSettings> previous = std::nullopt);

    QString name() const override { return QStringLiteral("SetInteractionSounds"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setInteractionSounds; }
    // "Click volume out of range" outside 0 ... 1.5.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Puts the replaced record back; nothing before any execution.
    void undo(VelotrineProject& project) override;

    const InteractionSoundSettings& settings() const { return m_settings; }
    const std::optional<InteractionSoundSettings>& previous() const { return m_previous; }

private:
    InteractionSoundSettings m_settings;
    std::optional<InteractionSoundSettings> m_previous;
};

} // namespace velotrine
