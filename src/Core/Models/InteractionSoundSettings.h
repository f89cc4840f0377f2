#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The sound laid under each mouse click.
enum class ClickSoundStyle { cursor, cinematic, soft, mobile, none };

template <> struct EnumNames<ClickSoundStyle> {
    static constexpr std::string_view typeName = "ClickSoundStyle";
    static constexpr EnumCase<ClickSoundStyle> cases[] = {
        { ClickSoundStyle::cursor, "cursor" },
        { ClickSoundStyle::cinematic, "cinematic" },
        { ClickSoundStyle::soft, "soft" },
        { ClickSoundStyle::mobile, "mobile" },
        { ClickSoundStyle::none, "none" },
    };
};

// The sound laid under typing.
enum class TypingSoundStyle { normal, mechanical, mobile, none };

template <> struct EnumNames<TypingSoundStyle> {
    static constexpr std::string_view typeName = "TypingSoundStyle";
    static constexpr EnumCase<TypingSoundStyle> cases[] = {
        { TypingSoundStyle::normal, "normal" },
        { TypingSoundStyle::mechanical, "mechanical" },
        { TypingSoundStyle::mobile, "mobile" },
        { TypingSoundStyle::none, "none" },
    };
};

// The single combined sound preset that older projects stored instead of the two styles.
enum class InteractionSoundPreset { soft, crisp, thock, mechanical, subtle, minimal, modern, cinematic, none };

template <> struct EnumNames<InteractionSoundPreset> {
    static constexpr std::string_view typeName = "InteractionSoundPreset";
    static constexpr EnumCase<InteractionSoundPreset> cases[] = {
        { InteractionSoundPreset::soft, "soft" },
        { InteractionSoundPreset::crisp, "crisp" },
        { InteractionSoundPreset::thock, "thock" },
        { InteractionSoundPreset::mechanical, "mechanical" },
        { InteractionSoundPreset::subtle, "subtle" },
        { InteractionSoundPreset::minimal, "minimal" },
        { InteractionSoundPreset::modern, "modern" },
        { InteractionSoundPreset::cinematic, "cinematic" },
        { InteractionSoundPreset::none, "none" },
    };
};

// The styles an older preset stands for, used when a stored value lacks a style.
ClickSoundStyle presetClickStyle(std::optional<InteractionSoundPreset> preset);
TypingSoundStyle presetTypingStyle(std::optional<InteractionSoundPreset> preset);

// The click and typing sounds of a project (the project's `interactionSounds`).
struct InteractionSoundSettings {
    ClickSoundStyle clickStyle = ClickSoundStyle::cursor;
    TypingSoundStyle typingStyle = TypingSoundStyle::normal;
    bool clicksEnabled = true;
    bool typingEnabled = true;
    double volume = 0.45;
    // Read from older projects and compared, never written: a saved value loses it.
    std::optional<InteractionSoundPreset> preset;

    static InteractionSoundSettings fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const InteractionSoundSettings&) const = default;
};

size_t qHash(const InteractionSoundSettings& value, size_t seed = 0);

} // namespace velotrine
