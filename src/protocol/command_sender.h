#pragma once

#include "protocol/clock.h"
#include "protocol/command_set.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace zantor::protocol {

// Where assembled command reports go (DeviceLink::SendCommand).
class CommandSink {
public:
    virtual ~CommandSink() = default;
    // True when the report went out; false when there was nowhere to send it or it was refused.
    [[nodiscard]] virtual bool SendCommand(std::span<const std::uint8_t> report) = 0;
};

// Owns the command buffer and the host-side key state. Each command is written into the
// buffer and sent under one lock, so reports of the window's thread and of the executor never
// mix. Each Send returns whether its report went out (CommandSink); what the mouse made of it
// is not known.
class CommandSender {
public:
    CommandSender(CommandSink& sink, Clock& clock) : sink_(sink), clock_(clock) {}

    [[nodiscard]] bool SendButton(int deviceButton, int deviceFunction);
    [[nodiscard]] bool SendWheel(int wheelStatus);
    [[nodiscard]] bool SendLight(int cycleColourMask, int ledType, int ledCycleTime);
    [[nodiscard]] bool SendDpi(int currentLevel, int levelIndex, int dpiSetting,
                               int enabledLevelBits);
    [[nodiscard]] bool SendDpiColour(int levelIndex, int red, int green, int blue);
    [[nodiscard]] bool SendFire(int fireTime);
    [[nodiscard]] bool SendMediaKey(int mediaIndex);
    [[nodiscard]] bool SendHostExit();

    // Key code: a keyboard usage below 0xF0, or 0xF0/0xF1/0xF2 for the left/right/middle
    // mouse button; action 1 press, 2 release. The key state changes even when the report does
    // not go out, so the next report that does carries it.
    [[nodiscard]] bool KeyEvent(std::uint8_t code, int action);
    // 10 ms after the call the mouse buttons are released, 10 ms later the keys; true when both
    // reports went out.
    [[nodiscard]] bool ReleaseAll();

    // Forgets the keys and buttons held without sending anything: the mouse that held them
    // is gone, and a mouse that arrives later must not get their release.
    void forgetHeldKeys();

    KeyReportState keyState() const;

private:
    template <class Write> bool send(Write&& write) {
        std::lock_guard lock(mutex_);
        write(report_);
        return sink_.SendCommand(report_);
    }

    CommandSink& sink_;
    Clock& clock_;
    mutable std::mutex mutex_;
    CommandReport report_{};
    KeyReportState keys_;
};

} // namespace zantor::protocol
