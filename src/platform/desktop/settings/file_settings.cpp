/*
 * Keeps the pointer speed and wheel lines as the [Mouse] Speed and WheelLines keys of an ini-style
 * file, read and written through ProfileStore. Reads fall back to 10 and 3 when the key gives an
 * empty value, and writes create the file's directory first. The desktop classes derived from it
 * call these methods as their fallback or as a kept copy of what they set.
 */
#include "platform/desktop/settings/file_settings.h"

#include "platform/profile/decimal.h"

#include <filesystem>

namespace zantor {
namespace {

constexpr const char* kSection = "Mouse";
constexpr int kDefaultSpeed = 10;
constexpr int kDefaultWheelLines = 3;

} // namespace

Result<int> FileSettings::pointerSpeed() {
    return read("Speed", kDefaultSpeed);
}

Status FileSettings::setPointerSpeed(int speed) {
    return write("Speed", speed);
}

Result<int> FileSettings::wheelLines() {
    return read("WheelLines", kDefaultWheelLines);
}

Status FileSettings::setWheelLines(int lines) {
    return write("WheelLines", lines);
}

int FileSettings::read(const char* key, int fallback) {
    const std::string value = profiles_.read(file_, kSection, key, 16);
    // An empty value gives the fallback: with no Speed key, pointerSpeed() returns 10. Any other
    // text goes to parseDecimal as it stands.
    return value.empty() ? fallback : profile::parseDecimal(value);
}

Status FileSettings::write(const char* key, int value) {
    std::error_code ignored;
    // Errors from creating the directory are discarded, so the returned status is the profile
    // write's alone.
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ignored);
    return profiles_.write(file_, kSection, key, std::to_string(value));
}

} // namespace zantor
