#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct xkb_keymap;

namespace zantor {

// A keyboard layout as the user's keys are labelled: the symbol each key position (an X
// keycode, the evdev code + 8) gives in the layout's active group.
class KeyboardLayout {
public:
    // The layout of the X server's core keyboard (the DISPLAY one, also XWayland, which
    // follows the compositor's), in the group now active; nullopt without X or XKB.
    static std::optional<KeyboardLayout> ofX11Display();
    // A layout by its XKB names ("de", "ru"; `variant` may be empty) on a pc105 keyboard;
    // nullopt for names the XKB data does not know.
    static std::optional<KeyboardLayout> fromNames(std::string_view layout,
                                                   std::string_view variant = {});
    // A layout from a keymap in XKB's text form, as a compositor sends it, in `group`.
    static std::optional<KeyboardLayout> fromKeymapText(std::string_view text,
                                                        std::uint32_t group = 0);

    // What the key at `xKeycode` is labelled with: its symbol without Shift, in upper case
    // ("Y", "Я", "Ä", "ß", "^" for a dead circumflex); nullopt for a key whose symbol is not
    // printable text (Shift, F1, Return, Space) or that has none.
    std::optional<std::string> label(std::uint32_t xKeycode) const;
    // Whether the key at `xKeycode` gives `keysym` at any level of any of the layout's groups:
    // if not, the key was typed through another keymap.
    bool gives(std::uint32_t xKeycode, std::uint32_t keysym) const;
    // Whether the keymap numbers its keys by their places on a keyboard (Escape at 9, the digit
    // row from 10, the letter rows from 24, 38 and 52), as the keymap of a real keyboard does.
    // A virtual keyboard's own keymap (wtype's) numbers just the symbols it types: there a
    // keycode says nothing about a key's place.
    bool positional() const;

    // The same keymap in the same group.
    bool operator==(const KeyboardLayout&) const = default;

private:
    KeyboardLayout(std::shared_ptr<xkb_keymap> keymap, std::uint32_t group)
        : keymap_(std::move(keymap)), group_(group) {}

    std::shared_ptr<xkb_keymap> keymap_;
    std::uint32_t group_ = 0;
};

} // namespace zantor
