#include "Core/Models/InteractionSoundSettings.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

ClickSoundStyle presetClickStyle(std::optional<InteractionSoundPreset> preset)
{
    if (!preset)
        return ClickSoundStyle::cursor;
    switch (*preset) {
    case InteractionSoundPreset::soft:
    case InteractionSoundPreset::subtle:
    case InteractionSoundPreset::minimal:
        return ClickSoundStyle::soft;
    case InteractionSoundPreset::crisp:
    case InteractionSoundPreset::mechanical:
    case InteractionSoundPreset::modern:
        return ClickSoundStyle::cursor;
    case InteractionSoundPreset::thock:
    case InteractionSoundPreset::cinematic:
        return ClickSoundStyle::cinematic;
    case InteractionSoundPreset::none:
        return ClickSoundStyle::none;
    }
    return ClickSoundStyle::cursor;
}

TypingSoundStyle presetTypingStyle(std::optional<InteractionSoundPreset> preset)
{
    if (!preset)
        return TypingSoundStyle::normal;
    switch (*preset) {
    case InteractionSoundPreset::mechanical:
        return TypingSoundStyle::mechanical;
    case InteractionSoundPreset::none:
        return TypingSoundStyle::none;
    default:
        return TypingSoundStyle::normal;
    }
}

InteractionSoundSettings InteractionSoundSettings::fromJson(const JsonReader& reader)
{
    InteractionSoundSettings value;
    value.clicksEnabled = reader.boolOr("clicksEnabled", true);
    value.typingEnabled = reader.boolOr("typingEnabled", true);
    value.volume = reader.doubleOr("volume", 0.45);
    value.preset = reader.optionalEnum<InteractionSoundPreset>("preset");
    // A stored style always wins over the older preset.
    value.clickStyle = reader.optionalEnum<ClickSoundStyle>("clickStyle").value_or(presetClickStyle(value.preset));
    value.typingStyle = reader.optionalEnum<TypingSoundStyle>("typingStyle").value_or(presetTypingStyle(value.preset));
    return value;
}

void InteractionSoundSettings::writeJson(JsonWriter& writer) const
{
    writer.set("clickStyle", clickStyle);
    writer.set("clicksEnabled", clicksEnabled);
    writer.set("typingEnabled", typingEnabled);
    writer.set("typingStyle", typingStyle);
    writer.set("volume", volume);
}

QJsonObject InteractionSoundSettings::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const InteractionSoundSettings& value, size_t seed)
{
    // qHash(double) already folds negative zero onto zero.
    seed = qHashMulti(seed, enumName(value.clickStyle), enumName(value.typingStyle), value.clicksEnabled,
        value.typingEnabled, value.volume, value.preset.has_value());
    return value.preset ? qHashMulti(seed, enumName(*value.preset)) : seed;
}

} // namespace velotrine
