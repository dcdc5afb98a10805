/*
 * Builds an xkbcommon keymap from the X server's core keyboard, from layout and variant names, or
 * from keymap text, and keeps it shared with one chosen group. label() gives the text printed on a
 * key at the base level of that group; positional() checks that the keymap numbers keys as evdev
 * does; gives() searches every group and level of a key for a keysym.
 */
#include "platform/desktop/keyboard_layout.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <utility>

namespace zantor {
namespace {

// Dead keys have no text of their own; their key shows the accent they put on the next letter.
constexpr std::array<std::pair<xkb_keysym_t, std::string_view>, 8> kDeadKeyLabels{{
    {XKB_KEY_dead_grave, "`"},
    {XKB_KEY_dead_acute, "´"},
    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_diaeresis, "¨"},
    {XKB_KEY_dead_cedilla, "¸"},
    {XKB_KEY_dead_caron, "ˇ"},
    {XKB_KEY_dead_abovering, "°"},
}};

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;

// The context is released when it goes out of scope; a keymap built from it keeps its own
// reference, so the keymap outlives it.
Context newContext() {
    return Context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
}

// Shared ownership lets copies of a KeyboardLayout use one keymap, released with xkb_keymap_unref
// after the last copy.
std::shared_ptr<xkb_keymap> shared(xkb_keymap* keymap) {
    if (!keymap)
        return nullptr;
    return std::shared_ptr<xkb_keymap>(keymap, &xkb_keymap_unref);
}

// Keys by their XKB names and where the evdev numbering puts them: a corner of each row.
constexpr std::array<std::pair<const char*, xkb_keycode_t>, 6> kPlacedKeys{{
    {"ESC", 9},
    {"AE01", 10},
    {"AD01", 24},
    {"AC01", 38},
    {"AB01", 52},
    {"SPCE", 65},
}};

} // namespace

std::optional<KeyboardLayout> KeyboardLayout::ofX11Display() {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection.get()))
        return std::nullopt;
    // Fails when the server lacks XKB at the minimum version xkbcommon needs.
    if (!xkb_x11_setup_xkb_extension(
            connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
    const Context context = newContext();
    if (device < 0 || !context)
        return std::nullopt;
    auto keymap = shared(xkb_x11_keymap_new_from_device(context.get(), connection.get(), device,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(
        xkb_x11_state_new_from_device(keymap.get(), connection.get(), device), &xkb_state_unref);
    // The group the keyboard is in now; without a state the first group is used.
    const std::uint32_t group =
        state ? xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    return KeyboardLayout(std::move(keymap), group);
}

std::optional<KeyboardLayout> KeyboardLayout::fromNames(std::string_view layout,
                                                        std::string_view variant) {
    const Context context = newContext();
    if (!context)
        return std::nullopt;
    const std::string layoutName(layout), variantName(variant);
    // The rules and model are fixed and no options are applied, so only the layout and variant
    // vary.
    const xkb_rule_names names{.rules = "evdev",
                               .model = "pc105",
                               .layout = layoutName.c_str(),
                               .variant = variantName.c_str(),
                               .options = ""};
    auto keymap =
        shared(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    // Names the XKB data does not know do not compile.
    if (!keymap)
        return std::nullopt;
    return KeyboardLayout(std::move(keymap), 0);
}

std::optional<KeyboardLayout> KeyboardLayout::fromKeymapText(std::string_view text,
                                                             std::uint32_t group) {
    const Context context = newContext();
    if (!context || text.empty())
        return std::nullopt;
    auto keymap =
        shared(xkb_keymap_new_from_buffer(context.get(), text.data(), text.size(),
                                          XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    // A group the keymap lacks wraps round, as the compositor's state does.
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap.get());
    // Example: group 5 in a keymap with 2 layouts gives group 1; a keymap reporting no layouts
    // gives 0.
    return KeyboardLayout(std::move(keymap), groups > 0 ? group % groups : 0);
}

// Looks only at level 0 of group_. Example: the keysym for "a" turns into "A". xkb_keysym_to_utf8
// counts the terminating NUL, so a size of 1 or less means there is no text.
std::optional<std::string> KeyboardLayout::label(std::uint32_t xKeycode) const {
    if (!keymap_ || xKeycode < xkb_keymap_min_keycode(keymap_.get()) ||
        xKeycode > xkb_keymap_max_keycode(keymap_.get()))
        return std::nullopt;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap_.get(), xKeycode, group_, 0, &syms) < 1)
        return std::nullopt;
    for (const auto& [dead, text] : kDeadKeyLabels)
        if (syms[0] == dead)
            return std::string(text);
    // Eight bytes hold the longest UTF-8 sequence plus its NUL.
    std::array<char, 8> text{};
    int size = xkb_keysym_to_utf8(xkb_keysym_to_upper(syms[0]), text.data(), text.size());
    // Some upper cases are no keysyms with text (ß's): the symbol as it is then.
    if (size <= 1)
        size = xkb_keysym_to_utf8(syms[0], text.data(), text.size());
    // Control characters and the space have no printed label.
    if (size <= 1 || static_cast<unsigned char>(text[0]) <= 0x20 || text[0] == 0x7F)
        return std::nullopt;
    // Drops the terminating NUL from the copied text.
    return std::string(text.data(), std::size_t(size - 1));
}

bool KeyboardLayout::positional() const {
    // True only when all six names exist at their evdev codes; a keymap with any other numbering,
    // or lacking one of the keys, gives false.
    return keymap_ && std::ranges::all_of(kPlacedKeys, [this](const auto& placed) {
               return xkb_keymap_key_by_name(keymap_.get(), placed.first) == placed.second;
           });
}

// Unlike label, this searches every group and level of the key, not just group_, so a keysym
// reachable only with Shift or in another layout still counts.
bool KeyboardLayout::gives(std::uint32_t xKeycode, std::uint32_t keysym) const {
    if (!keymap_ || xKeycode < xkb_keymap_min_keycode(keymap_.get()) ||
        xKeycode > xkb_keymap_max_keycode(keymap_.get()))
        return false;
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap_.get(), xKeycode);
    for (xkb_layout_index_t group = 0; group < groups; ++group) {
        const xkb_level_index_t levels =
            xkb_keymap_num_levels_for_key(keymap_.get(), xKeycode, group);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(keymap_.get(), xKeycode, group, level, &syms);
            for (int i = 0; i < count; ++i)
                // Caps Lock gives a letter's capital without a level of its own.
                if (syms[i] == keysym || xkb_keysym_to_upper(syms[i]) == keysym)
                    return true;
        }
    }
    return false;
}

} // namespace zantor
