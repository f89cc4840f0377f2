#include "Platform/Capture/KeyLabelFormatter.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <string_view>

namespace velotrine::KeyLabelFormatter {

namespace {

struct NamedKey {
    std::uint32_t keysym;
    const char* label;
};

constexpr std::array kNamedKeys {
    NamedKey { XKB_KEY_Return, "↩" },
    NamedKey { XKB_KEY_Tab, "⇥" },
    NamedKey { XKB_KEY_ISO_Left_Tab, "⇥" }, // Tab as some layouts report it with Shift held
    NamedKey { XKB_KEY_space, "Space" },
    NamedKey { XKB_KEY_BackSpace, "⌫" },
    NamedKey { XKB_KEY_Escape, "Esc" },
    NamedKey { XKB_KEY_Delete, "⌦" },
    NamedKey { XKB_KEY_Left, "←" },
    NamedKey { XKB_KEY_Right, "→" },
    NamedKey { XKB_KEY_Down, "↓" },
    NamedKey { XKB_KEY_Up, "↑" },
    NamedKey { XKB_KEY_F1, "F1" },
    NamedKey { XKB_KEY_F2, "F2" },
    NamedKey { XKB_KEY_F3, "F3" },
    NamedKey { XKB_KEY_F4, "F4" },
    NamedKey { XKB_KEY_F5, "F5" },
    NamedKey { XKB_KEY_F6, "F6" },
    NamedKey { XKB_KEY_F7, "F7" },
    NamedKey { XKB_KEY_F8, "F8" },
    NamedKey { XKB_KEY_F9, "F9" },
    NamedKey { XKB_KEY_F10, "F10" },
    NamedKey { XKB_KEY_F11, "F11" },
    NamedKey { XKB_KEY_F12, "F12" },
};

// The characters of the US ANSI letter, digit and punctuation keys (the grave key is not
// one of them). Latin-1 keysyms equal their character codes.
constexpr std::string_view kAnsiCharacters = "abcdefghijklmnopqrstuvwxyz0123456789[]';\\,/.=-";

} // namespace

std::optional<QString> namedKey(std::uint32_t keysym)
{
    for (const NamedKey& key : kNamedKeys) {
        if (key.keysym == keysym)
            return QString::fromUtf8(key.label);
    }
    return std::nullopt;
}

std::optional<QChar> ansiChar(std::uint32_t keysym)
{
    if (keysym > 0x7f || kAnsiCharacters.find(char(keysym)) == std::string_view::npos)
        return std::nullopt;
    return QChar(char16_t(keysym));
}

bool hasShortcutModifier(KeyModifiers modifiers)
{
    return modifiers.testAnyFlags(KeyModifier::control | KeyModifier::alt | KeyModifier::super | KeyModifier::function);
}

QString combine(KeyModifiers modifiers, const QString& key)
{
    QString text;
    if (modifiers.testFlag(KeyModifier::control))
        text += QStringLiteral("⌃");
    if (modifiers.testFlag(KeyModifier::alt))
        text += QStringLiteral("⌥");
    if (modifiers.testFlag(KeyModifier::shift))
        text += QStringLiteral("⇧");
    if (modifiers.testFlag(KeyModifier::super))
        text += QStringLiteral("⌘");
    return text + key;
}

std::optional<QString> label(
    std::uint32_t keysym, KeyModifiers modifiers, const std::optional<QString>& characters, bool showUnmodified)
{
    if (const auto name = namedKey(keysym))
        return combine(modifiers, *name);

    const bool labelled = showUnmodified || hasShortcutModifier(modifiers);
    if (characters) {
        const QString trimmed = characters->trimmed();
        if (!trimmed.isEmpty() && trimmed.front().unicode() < 0x80) {
            if (!labelled)
                return std::nullopt;
            return combine(modifiers, trimmed.front().toUpper());
        }
    }
    if (const auto character = ansiChar(keysym)) {
        if (!labelled)
            return std::nullopt;
        return combine(modifiers, character->toUpper());
    }
    if (!hasShortcutModifier(modifiers))
        return std::nullopt;
    return combine(modifiers, QStringLiteral("?"));
}

std::optional<QString> label(const KeyPress& press, bool showUnmodified)
{
    if (press.isAutoRepeat)
        return std::nullopt;
    return label(press.keysym, press.modifiers, press.characters, showUnmodified);
}

std::optional<KeyModifier> modifierOfKeysym(std::uint32_t keysym)
{
    switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
        return KeyModifier::shift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        return KeyModifier::control;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
        return KeyModifier::alt;
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R:
        return KeyModifier::super;
    default:
        return std::nullopt;
    }
}

bool isModifierKeysym(std::uint32_t keysym)
{
    // Shift_L … Hyper_R with Caps_Lock and Shift_Lock; the ISO level, group and lock keys;
    // Mode_switch and Num_Lock.
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R)
        || (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Level5_Lock) || keysym == XKB_KEY_Mode_switch
        || keysym == XKB_KEY_Num_Lock;
}

bool isClipboardShortcut(const std::optional<QString>& label)
{
    if (!label || label->isEmpty())
        return false;
    QString compact;
    for (const QChar c : *label) {
        if (!c.isSpace())
            compact += c;
    }
    if (compact.isEmpty() || !compact.contains(QStringLiteral("⌃")) || compact.contains(QStringLiteral("⌥"))
        || compact.contains(QStringLiteral("⌘")))
        return false;
    const QChar last = compact.back().toUpper();
    return last == u'C' || last == u'X' || last == u'V';
}

} // namespace velotrine::KeyLabelFormatter
