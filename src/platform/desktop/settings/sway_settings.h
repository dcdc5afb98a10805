#pragma once

#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/file_settings.h"

#include <string>

namespace zantor {

// sway keeps the pointer settings of its input devices, set through IPC for every mouse
// (`input type:pointer pointer_accel -1…1`, `scroll_factor`, 1 being its usual 3 lines). sway
// forgets what IPC set when it restarts, so the file keeps both as well; it also answers for
// them while sway has no mouse to ask.
class SwaySettings final : public FileSettings {
public:
    SwaySettings(std::string file, std::string socketPath)
        : FileSettings(std::move(file)), socket_(std::move(socketPath)) {}

    Result<int> pointerSpeed() override;
    Status setPointerSpeed(int speed) override;
    Result<int> wheelLines() override;
    Status setWheelLines(int lines) override;

private:
    // `key` of the first mouse sway lists ("accel_speed" of its libinput part, or
    // "scroll_factor"); nullopt when sway lists none or cannot be asked.
    std::optional<double> firstMouse(const char* key, bool libinput);
    Status run(const std::string& command);
    // The file's save (`kept`) done, runs the command.
    Status keptAndRun(Status kept, const std::string& command);

    std::string socket_;
};

// sway's row: its IPC, at the login's socket.
SettingsChoice chooseSwaySettings(const SessionKind& session, const std::string& settingsFile);

// sway's scroll factor for wheel lines and back: 3 lines scroll as sway does by itself.
double swayScrollFactorOf(int lines);
int wheelLinesOfSway(double scrollFactor);

} // namespace zantor
