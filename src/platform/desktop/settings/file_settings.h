#pragma once

#include "platform/desktop/settings/desktop_settings.h"
#include "platform/profile/profile_store.h"

#include <string>

namespace zantor {

// Keeps the pointer speed and wheel lines in a file of its own ([Mouse] Speed, WheelLines):
// where the desktop has no setting for a value, this is where it lives, read by nobody else.
class FileSettings : public DesktopSettings {
public:
    explicit FileSettings(std::string file) : file_(std::move(file)) {}

    Result<int> pointerSpeed() override;
    Status setPointerSpeed(int speed) override;
    Result<int> wheelLines() override;
    Status setWheelLines(int lines) override;

private:
    int read(const char* key, int fallback);
    Status write(const char* key, int value);

    std::string file_;
    profile::ProfileStore profiles_;
};

} // namespace zantor
