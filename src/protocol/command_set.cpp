/*
 * Encodes commands into the shared eight-byte report and holds the lookups they use: DPI step
 * codes, media usages, lighting mode bytes and command names. Each encoder writes the report id
 * and command byte through header(), then only its own payload bytes. Bytes it does not touch keep
 * earlier contents. applyKeyEvent maintains the host key state, which encodeKeys and
 * encodeMouseKeys copy out later. Integer inputs are cut to their low 8 bits rather than
 * range-checked, except where a table index is clamped or defaulted.
 */
#include "protocol/command_set.h"

#include <algorithm>

namespace zantor::protocol {
namespace {

std::uint8_t low8(std::uint32_t value) {
    return std::uint8_t(value & 0xFF);
}

// Arithmetic on values from the file is done modulo 2^32, so any int (DPI0_R=999999999) gives
// the low bits a two's-complement sum would, without signed overflow.
std::uint32_t bits(int value) {
    return static_cast<std::uint32_t>(value);
}

void header(CommandReport& r, std::uint8_t command) {
    r[0] = REPORT_ID_COMMAND;
    r[1] = command;
}

// Mode byte bits by lighting type; types outside the table are encoded like type 1.
struct LightModeEncoding {
    std::uint8_t base;
    bool carriesCycleTime;
};
// Indexed by lighting type 0 to 3. Types 0 and 1 add the cycle time to their base; types 2 and 3
// use a fixed byte.
constexpr std::array<LightModeEncoding, 4> kLightModes{{
    {0x80, true},
    {0x90, true},
    {0x86, false},
    {0x87, false},
}};

const DpiStep& stepOfSetting(int dpiSetting) {
    // Clamping maps -3 to setting 0 (code 1) and 20 to setting 11 (code 15).
    return DPI_STEP_CODES[std::size_t(std::clamp(dpiSetting, 0, int(DPI_STEP_CODES.size()) - 1))];
}

} // namespace

std::string_view commandName(std::uint8_t command) {
    auto it = std::find_if(kCommandNames.begin(), kCommandNames.end(),
                           [&](const CommandName& c) { return c.command == command; });
    return it == kCommandNames.end() ? std::string_view() : it->name;
}

std::uint8_t dpiStepCode(int dpiSetting) {
    return stepOfSetting(dpiSetting).code;
}

std::uint16_t dpiStepResolution(int dpiSetting) {
    return stepOfSetting(dpiSetting).resolution;
}

std::uint16_t resolutionOfStepCode(std::uint8_t stepCode) {
    auto it = std::find_if(DPI_STEP_CODES.begin(), DPI_STEP_CODES.end(),
                           [&](const DpiStep& step) { return step.code == stepCode; });
    // A code absent from the table, such as 8, 10 or 0, gives 0.
    return it == DPI_STEP_CODES.end() ? 0 : it->resolution;
}

std::uint16_t mediaUsage(int mediaIndex) {
    return mediaIndex >= 0 && std::size_t(mediaIndex) < MEDIA_USAGES.size()
               ? MEDIA_USAGES[std::size_t(mediaIndex)].usage
               : 0;
}

std::uint8_t lightModeByte(int ledType, int ledCycleTime) {
    const LightModeEncoding& mode = ledType >= 0 && std::size_t(ledType) < kLightModes.size()
                                        ? kLightModes[std::size_t(ledType)]
                                        : kLightModes[1];
    // Type 0 with cycle time 5 gives 0x85, and type 1 gives 0x95. Only the low 8 bits of the sum
    // are kept.
    return mode.carriesCycleTime ? low8(mode.base + ledCycleTime) : mode.base;
}

LightMode decodeLightMode(std::uint8_t modeByte) {
    // Fixed bytes are matched first, so 0x86 and 0x87 decode as types 2 and 3, not as type 0 with
    // cycle time 6 or 7.
    for (std::size_t type = 0; type < kLightModes.size(); ++type) {
        const LightModeEncoding& mode = kLightModes[type];
        if (!mode.carriesCycleTime && modeByte == mode.base)
            return {int(type), -1};
    }
    // Any other byte is type 1 when bit 4 is set and type 0 otherwise, with the low nibble as the
    // cycle time. Bit 7 is not checked.
    const bool cycleType = (modeByte & 0x10) != 0;
    return {cycleType ? 1 : 0, modeByte & 0x0F};
}

std::uint8_t applyKeyEvent(KeyReportState& state, std::uint8_t code, int action) {
    auto& slots = state.keySlots;
    if (code < kKeyLeftButton) {
        if (action == kKeyActionPress) {
            // A press fills the first empty slot and is dropped when all six are full. A key
            // already held is added a second time.
            auto empty = std::find(slots.begin(), slots.end(), 0);
            if (empty != slots.end())
                *empty = code;
        } else if (action == kKeyActionRelease) {
            // A release removes only the first slot holding the code and shifts the later slots
            // down, which keeps press order.
            auto held = std::find(slots.begin(), slots.end(), code);
            if (held != slots.end())
                std::copy(held + 1, slots.end(), held);
            slots.back() = 0; // also when the key was not held: slot 5 is dropped
        }
        return CMD_KEYS;
    }
    // Codes above 0xF2 change nothing but still select CMD_MOUSE_KEYS.
    if (code <= kKeyMiddleButton) {
        // 0xF1 gives bit 1. A press clears the bit, because 0 means held.
        const auto bit = std::uint8_t(1u << (code - kKeyLeftButton));
        if (action == kKeyActionPress)
            state.mouseButtons &= std::uint8_t(~bit);
        else if (action == kKeyActionRelease)
            state.mouseButtons |= bit;
    }
    return CMD_MOUSE_KEYS;
}

void encodeButton(CommandReport& r, int deviceButton, int deviceFunction) {
    header(r, CMD_BUTTON);
    r[2] = low8(deviceButton);
    r[3] = low8(deviceFunction);
}

void encodeWheel(CommandReport& r, int wheelStatus) {
    header(r, CMD_WHEEL);
    r[2] = low8(wheelStatus);
    r[3] = 0x00;
}

void encodeLight(CommandReport& r, int cycleColourMask, int ledType, int ledCycleTime) {
    header(r, CMD_LIGHT);
    r[2] = low8(cycleColourMask & 0x7F);
    r[3] = lightModeByte(ledType, ledCycleTime);
}

void encodeDpi(CommandReport& r, int currentLevel, int levelIndex, int dpiSetting,
               int enabledLevelBits) {
    header(r, CMD_DPI);
    // Computed in uint32_t and then cut by low8: level 2 gives 0x42, and level -1 gives 0x3F.
    r[2] = low8(0x40 + bits(currentLevel));
    // Setting 4 (code 5) with level index 2 gives 5*16 + 8 + 2 = 0x5A.
    r[3] = low8(dpiStepCode(dpiSetting) * 16u + 8 + bits(levelIndex));
    r[4] = low8(bits(enabledLevelBits) & 0x3F);
}

void encodeDpiColour(CommandReport& r, int levelIndex, int red, int green, int blue) {
    header(r, CMD_DPI_COLOR);
    // Level 1, green 3, red 2 and blue 4 give bytes 0x23 and 0x24.
    r[2] = low8(bits(levelIndex) * 32 + bits(green));
    r[3] = low8(bits(red) * 16 + bits(blue));
}

void encodeFire(CommandReport& r, int fireTime) {
    // Division rounds toward zero: 1000 ms gives 125, written big-endian as 0x00 0x7D. Bytes 4 to
    // 7 are cleared too.
    const int v = fireTime / 8;
    header(r, CMD_FIRE);
    r[2] = low8(v >> 8);
    r[3] = low8(v);
    std::fill(r.begin() + 4, r.begin() + 8, 0x00);
}

void encodeKeys(CommandReport& r, const KeyReportState& state) {
    header(r, CMD_KEYS);
    // Slots go to bytes 2 to 7, the longest write of any command.
    std::copy(state.keySlots.begin(), state.keySlots.end(), r.begin() + 2);
}

void encodeMouseKeys(CommandReport& r, const KeyReportState& state) {
    header(r, CMD_MOUSE_KEYS);
    r[3] = state.mouseButtons; // byte 2 keeps what the previous command left
}

void encodeMediaKey(CommandReport& r, int mediaIndex) {
    const std::uint16_t usage = mediaUsage(mediaIndex);
    header(r, CMD_MEDIA_KEY);
    // Written big-endian: index 3, 0x00E9, gives 0x00 0xE9. An unknown index writes 0x0000.
    r[2] = std::uint8_t(usage >> 8);
    r[3] = std::uint8_t(usage & 0xFF);
}

void encodeHostExit(CommandReport& r) {
    header(r, CMD_HOST_EXIT);
    r[2] = 0x00;
    r[3] = 0x00;
}

} // namespace zantor::protocol
