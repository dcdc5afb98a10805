#pragma once

#include "platform/desktop/settings/file_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// What kreadconfig printed for the pointer acceleration: the pointer speed 1…20, the middle when
// the key is not set; nullopt when it is no number.
std::optional<int> kdePointerSpeedOf(std::string_view output);
// What kreadconfig printed for the wheel lines: 3 when the key is not set; nullopt when it is no
// number.
std::optional<int> kdeWheelLinesOf(std::string_view output);

// KDE Plasma keeps the mouse's acceleration in kcminputrc ([Mouse] XLbInptPointerAcceleration,
// -1…1 like GNOME's speed) and the wheel lines in kdeglobals ([KDE] WheelScrollLines); both
// are read and written with its kreadconfig/kwriteconfig programs (6, else 5), and running
// programs are told that the mouse settings changed.
class KdeSettings : public FileSettings {
public:
    // `version` is the suffix of the programs found: "6" or "5".
    KdeSettings(std::string file, std::string version)
        : FileSettings(std::move(file)), version_(std::move(version)) {}

    // True on a Plasma session with kwriteconfig6 or kwriteconfig5 installed; sets `version`.
    static bool available(std::string& version);

    Result<int> pointerSpeed() override;
    Status setPointerSpeed(int speed) override;
    Result<int> wheelLines() override;
    Status setWheelLines(int lines) override;

protected:
    Result<std::string> read(const char* file, const char* group, const char* key);
    // `groups` nest: {"Libinput", "1133", "49271", "Mouse"} is [Libinput][1133][49271][Mouse].
    Status write(const char* file, const std::vector<std::string>& groups, const char* key,
                 const std::string& value);

private:
    // The value kreadconfig prints, as valueOf reads it; an error says why there is none.
    Result<int> readNumber(const char* file, const char* group, const char* key,
                           std::optional<int> (*valueOf)(std::string_view));

    std::string version_;
};

} // namespace zantor
