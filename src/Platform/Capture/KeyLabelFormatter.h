#pragma once

#include <QFlags>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// The modifiers a key label can show. Glyphs are written in the order control, alt, shift,
// super: "⌃", "⌥", "⇧", "⌘". `function` is a shortcut modifier without a glyph. AltGr
// (ISO_Level3_Shift) and Mode_switch are never modifiers here: they only pick characters.
enum class KeyModifier : std::uint8_t {
    shift = 1 << 0,
    control = 1 << 1,
    alt = 1 << 2,
    super = 1 << 3,
    function = 1 << 4,
};
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// One key press as a label needs it. `keysym` is the key's XKB keysym of group 0, level 0
// (the unshifted symbol of the first layout), so a label never shows a character that
// AltGr or Shift would have typed. `characters` is the text of that symbol, when it has one.
struct KeyPress {
    std::uint32_t keysym = 0;
    KeyModifiers modifiers;
    std::optional<QString> characters;
    bool isAutoRepeat = false;
};

// The key-cap text of a recorded key press ("⌃C", "⇧⇥", "Space", "F5") and the clipboard
// shortcut test on stored labels. Ordinary typing (a character without control, alt, super or
// the function key) gets no label, so it is recorded as unlabelled key activity. Nothing of a
// press is kept beyond its label. Pure; any thread.
namespace KeyLabelFormatter {

// Label of a press. Named keys are always labelled; a character key only with a shortcut
// modifier (shift alone is none), in upper case. The first non-blank of `characters` decides
// when it is ASCII; otherwise the US-layout character table does, and a shortcut on a key
// outside it shows "?". `showUnmodified` also labels characters typed without a shortcut
// modifier (the recorder always passes false).
std::optional<QString> label(std::uint32_t keysym, KeyModifiers modifiers, const std::optional<QString>& characters,
    bool showUnmodified = false);

// As above for a whole press; an auto-repeated press has no label.
std::optional<QString> label(const KeyPress& press, bool showUnmodified = false);

// Ctrl with C, X or V, Shift allowed, Alt and Super not; blanks in the label are ignored.
bool isClipboardShortcut(const std::optional<QString>& label);

// The building blocks of `label`, also used directly for presses without characters.
std::optional<QString> namedKey(std::uint32_t keysym);
std::optional<QChar> ansiChar(std::uint32_t keysym);
QString combine(KeyModifiers modifiers, const QString& key);
bool hasShortcutModifier(KeyModifiers modifiers);

// The modifier a modifier key's keysym holds down: Shift, Control, Alt or Meta (alt), Super or
// Hyper (super). AltGr, Mode_switch and the locks hold none.
std::optional<KeyModifier> modifierOfKeysym(std::uint32_t keysym);
// Modifier and lock keys (Shift, Control, Alt, Super, AltGr, Caps Lock, ...): pressing one
// alone is not a key press that is recorded.
bool isModifierKeysym(std::uint32_t keysym);

} // namespace KeyLabelFormatter

} // namespace velotrine
