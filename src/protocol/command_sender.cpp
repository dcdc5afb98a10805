/*
 * Each public call hands send() a writer that encodes one command into the shared report buffer.
 * send() holds the mutex across both the write and the sink call, so the buffer and the key state
 * cannot change while a report is going out. KeyEvent and ReleaseAll change keys_ inside that same
 * lock before encoding.
 */
#include "protocol/command_sender.h"

namespace zantor::protocol {

using namespace std::chrono_literals;

bool CommandSender::SendButton(int deviceButton, int deviceFunction) {
    return send([&](CommandReport& r) { encodeButton(r, deviceButton, deviceFunction); });
}

bool CommandSender::SendWheel(int wheelStatus) {
    return send([&](CommandReport& r) { encodeWheel(r, wheelStatus); });
}

bool CommandSender::SendLight(int cycleColourMask, int ledType, int ledCycleTime) {
    return send([&](CommandReport& r) { encodeLight(r, cycleColourMask, ledType, ledCycleTime); });
}

bool CommandSender::SendDpi(int currentLevel, int levelIndex, int dpiSetting,
                            int enabledLevelBits) {
    return send([&](CommandReport& r) {
        encodeDpi(r, currentLevel, levelIndex, dpiSetting, enabledLevelBits);
    });
}

bool CommandSender::SendDpiColour(int levelIndex, int red, int green, int blue) {
    return send([&](CommandReport& r) { encodeDpiColour(r, levelIndex, red, green, blue); });
}

bool CommandSender::SendFire(int fireTime) {
    return send([&](CommandReport& r) { encodeFire(r, fireTime); });
}

bool CommandSender::SendMediaKey(int mediaIndex) {
    return send([&](CommandReport& r) { encodeMediaKey(r, mediaIndex); });
}

bool CommandSender::SendHostExit() {
    return send([&](CommandReport& r) { encodeHostExit(r); });
}

bool CommandSender::KeyEvent(std::uint8_t code, int action) {
    return send([&](CommandReport& r) {
        // applyKeyEvent picks the carrying command. An action other than press or release leaves
        // the state unchanged, but the current state is still sent.
        if (applyKeyEvent(keys_, code, action) == CMD_KEYS)
            encodeKeys(r, keys_);
        else
            encodeMouseKeys(r, keys_);
    });
}

bool CommandSender::ReleaseAll() {
    // Both waits come from one deadline advanced by 10 ms. The key report is due 20 ms after the
    // call, not 10 ms after the first send returns.
    auto deadline = clock_.now() + 10ms;
    // The waits run outside the lock, so other threads' commands may go out between them.
    clock_.sleepUntil(deadline);
    const bool buttons = send([&](CommandReport& r) {
        // Setting bits 0 to 2 marks left, right and middle released. The higher bits keep their
        // values.
        keys_.mouseButtons |= 0x07;
        encodeMouseKeys(r, keys_);
    });
    deadline += 10ms;
    clock_.sleepUntil(deadline);
    const bool keys = send([&](CommandReport& r) {
        keys_.keySlots.fill(0);
        encodeKeys(r, keys_);
    });
    return buttons && keys;
}

void CommandSender::forgetHeldKeys() {
    std::lock_guard lock(mutex_);
    // Back to the initial state: empty slots, and 0xFF so every button reads released.
    keys_ = KeyReportState{};
}

KeyReportState CommandSender::keyState() const {
    std::lock_guard lock(mutex_);
    return keys_;
}

} // namespace zantor::protocol
