#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspectorEdits.h"

namespace velotrine::InteractionSoundsInspectorEdits {

bool clicksShownOn(const InteractionSoundSettings& settings)
{
    return settings.clicksEnabled && settings.clickStyle != ClickSoundStyle::none;
}

bool typingShownOn(const InteractionSoundSettings& settings)
{
    return settings.typingEnabled && settings.typingStyle != TypingSoundStyle::none;
}

bool showsVolume(const InteractionSoundSettings& settings) { return settings.clicksEnabled || settings.typingEnabled; }

InteractionSoundSettings withClicks(InteractionSoundSettings settings, bool on)
{
    settings.clicksEnabled = on;
    if (on && settings.clickStyle == ClickSoundStyle::none)
        settings.clickStyle = ClickSoundStyle::cursor;
    return settings;
}

InteractionSoundSettings withTyping(InteractionSoundSettings settings, bool on)
{
    settings.typingEnabled = on;
    if (on && settings.typingStyle == TypingSoundStyle::none)
        settings.typingStyle = TypingSoundStyle::normal;
    return settings;
}

InteractionSoundSettings withClickStyle(InteractionSoundSettings settings, ClickSoundStyle style)
{
    settings.clickStyle = style;
    settings.clicksEnabled = true;
    return settings;
}

InteractionSoundSettings withTypingStyle(InteractionSoundSettings settings, TypingSoundStyle style)
{
    settings.typingStyle = style;
    settings.typingEnabled = true;
    return settings;
}

InteractionSoundSettings withVolume(InteractionSoundSettings settings, double volume)
{
    settings.volume = volume;
    return settings;
}

const QList<ClickSoundStyle>& clickMenuStyles()
{
    static const QList<ClickSoundStyle> styles { ClickSoundStyle::cursor, ClickSoundStyle::cinematic,
        ClickSoundStyle::soft, ClickSoundStyle::mobile };
    return styles;
}

const QList<TypingSoundStyle>& typingMenuStyles()
{
    static const QList<TypingSoundStyle> styles { TypingSoundStyle::normal, TypingSoundStyle::mechanical,
        TypingSoundStyle::mobile };
    return styles;
}

QString title(ClickSoundStyle style)
{
    switch (style) {
    case ClickSoundStyle::cursor:
        return QStringLiteral("Cursor click");
    case ClickSoundStyle::cinematic:
        return QStringLiteral("Cinematic");
    case ClickSoundStyle::soft:
        return QStringLiteral("Soft click");
    case ClickSoundStyle::mobile:
        return QStringLiteral("Phone tap");
    case ClickSoundStyle::none:
        break;
    }
    return QStringLiteral("Off");
}

QString title(TypingSoundStyle style)
{
    switch (style) {
    case TypingSoundStyle::normal:
        return QStringLiteral("Normal typing");
    case TypingSoundStyle::mechanical:
        return QStringLiteral("Mechanical typing");
    case TypingSoundStyle::mobile:
        return QStringLiteral("Phone typing");
    case TypingSoundStyle::none:
        break;
    }
    return QStringLiteral("Off");
}

} // namespace velotrine::InteractionSoundsInspectorEdits
