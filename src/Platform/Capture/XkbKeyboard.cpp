#include "Platform/Capture/XkbKeyboard.h"

#include <xkbcommon/xkbcommon.h>

namespace velotrine {

void XkbKeyboard::ContextDeleter::operator()(xkb_context* context) const { xkb_context_unref(context); }

void XkbKeyboard::KeymapDeleter::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }

XkbKeyboard::XkbKeyboard() = default;
XkbKeyboard::~XkbKeyboard() = default;

xkb_context* XkbKeyboard::context()
{
    if (!m_context)
        m_context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    return m_context.get();
}

void XkbKeyboard::adoptKeymap(xkb_keymap* keymap)
{
    m_keymap.reset(keymap);
    m_down.reset();
}

void XkbKeyboard::setDown(std::uint32_t keycode, bool down)
{
    if (keycode < kKeycodes)
        m_down[keycode] = down;
}

bool XkbKeyboard::loadDefaultKeymap()
{
    xkb_context* made = context();
    adoptKeymap(made ? xkb_keymap_new_from_names(made, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr);
    return isLoaded();
}

std::uint32_t XkbKeyboard::keysym(std::uint32_t keycode) const
{
    if (!m_keymap)
        return 0;
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, 0, 0, &symbols);
    return count > 0 ? symbols[0] : 0;
}

std::optional<KeyPress> XkbKeyboard::press(std::uint32_t keycode)
{
    if (keycode >= kKeycodes)
        return std::nullopt;
    const bool wasDown = m_down[keycode];
    m_down[keycode] = true;
    const std::uint32_t symbol = keysym(keycode);
    if (symbol == 0 || KeyLabelFormatter::isModifierKeysym(symbol))
        return std::nullopt;

    KeyPress press;
    press.keysym = symbol;
    press.modifiers = modifiers();
    press.isAutoRepeat = wasDown;
    char text[8] = {};
    if (xkb_keysym_to_utf8(symbol, text, sizeof text) > 1)
        press.characters = QString::fromUtf8(text);
    return press;
}

void XkbKeyboard::release(std::uint32_t keycode) { setDown(keycode, false); }

KeyModifiers XkbKeyboard::modifiers() const
{
    KeyModifiers result;
    for (std::size_t keycode = 0; keycode < m_down.size(); ++keycode) {
        if (!m_down[keycode])
            continue;
        if (const auto modifier = KeyLabelFormatter::modifierOfKeysym(keysym(std::uint32_t(keycode))))
            result |= *modifier;
    }
    return result;
}

} // namespace velotrine
