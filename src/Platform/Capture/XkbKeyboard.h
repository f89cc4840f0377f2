#pragma once

#include "Platform/Capture/KeyLabelFormatter.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>

struct xkb_context;
struct xkb_keymap;

namespace velotrine {

// The keyboard as the interaction monitors need it: a keymap (through xkbcommon) and the set
// of keys held down, from which the modifiers and auto-repeats are known (raw key events
// carry neither). Keycodes are XKB's (an evdev code plus 8). Owned by one thread.
class XkbKeyboard {
public:
    XkbKeyboard();
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    // The keymap the XKB_DEFAULT_* variables or the system's defaults name; false when none
    // compiles. Forgets the keys held.
    bool loadDefaultKeymap();
    bool isLoaded() const { return m_keymap != nullptr; }

    // The key at group 0, level 0: the unshifted symbol of the first layout; 0 for none.
    std::uint32_t keysym(std::uint32_t keycode) const;

    // A key went down. Modifier and lock keys only change the held modifiers and give none;
    // another key gives the press to record, an auto-repeat when it was already down.
    std::optional<KeyPress> press(std::uint32_t keycode);
    void release(std::uint32_t keycode);

    // The modifiers of the keys held down now (AltGr is never one).
    KeyModifiers modifiers() const;

protected:
    struct ContextDeleter {
        void operator()(xkb_context* context) const;
    };
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const;
    };
    static constexpr std::size_t kKeycodes = 768;

    xkb_context* context(); // made on first use, null when xkbcommon cannot make one
    void adoptKeymap(xkb_keymap* keymap); // forgets the keys held
    void setDown(std::uint32_t keycode, bool down);

private:
    std::unique_ptr<xkb_context, ContextDeleter> m_context;
    std::unique_ptr<xkb_keymap, KeymapDeleter> m_keymap;
    std::bitset<kKeycodes> m_down;
};

} // namespace velotrine
