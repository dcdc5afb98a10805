#pragma once

#include "platform/result.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace zantor {

// The desktop's pointer speed (1…20, 10 the neutral middle) and wheel scroll lines. A query
// that fails means "do not set" to the caller; its error says why (a helper that did not
// answer, a value that is no number).
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual Result<int> pointerSpeed() = 0;
    virtual Status setPointerSpeed(int speed) = 0;
    virtual Result<int> wheelLines() = 0;
    virtual Status setWheelLines(int lines) = 0;
};

// What a desktop's row chose for them: its settings and where they go ("sway IPC"), or none and
// why ("gsettings is not installed"), which leaves them to the per-user file.
struct SettingsChoice {
    std::unique_ptr<DesktopSettings> settings;
    std::string where;
};

// For the simulated mouse: changes nothing and prints what would be set.
class PrintedDesktopSettings final : public DesktopSettings {
public:
    explicit PrintedDesktopSettings(std::ostream& out) : out_(out) {}
    Result<int> pointerSpeed() override { return 10; }
    Status setPointerSpeed(int speed) override;
    Result<int> wheelLines() override { return 3; }
    Status setWheelLines(int lines) override;

private:
    std::ostream& out_;
};

// $XDG_CONFIG_HOME/zantor/desktop.ini (~/.config/zantor/desktop.ini).
std::string defaultDesktopSettingsFile();

// Numbers as other programs read and write them, whatever the locale: "-0.052632" (six
// decimals), never "-0,052632". parseNumber takes a whole number with trailing white space.
std::string formatNumber(double value);
std::optional<double> parseNumber(std::string_view text);

// GNOME's -1…1 speed for 1…20 and back.
double gnomeSpeedOf(int speed);
int speedOfGnome(double gnomeSpeed);

} // namespace zantor
