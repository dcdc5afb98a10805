/*
 * Decides whether a profile snapshot, or a piece of text, can stand as a stored configuration or
 * kept file. checkConfigSnapshot turns a recorded read failure, a missing file or a missing
 * configuration section into an error, and checkConfigFile applies it to a fresh snapshot of a
 * file. firstStoredSettingOutOfRange reads a section's keys into a MouseConfig and hands it to the
 * range table. checkUserFileText runs both checks over each user configuration in config.ini text,
 * or passes macro library text on to the macro checker.
 */
#include "config/config_file_check.h"

#include "config/config_file.h"
#include "config/mouse_config.h"
#include "config/setting_ranges.h"
#include "macro/macro_files.h"
#include "platform/path.h"

#include <cerrno>
#include <cstring>

namespace zantor {

Status checkConfigSnapshot(const profile::ProfileStore::Snapshot& snapshot, const std::string& name,
                           std::int32_t n) {
    // A read failure recorded in the snapshot is returned unchanged, ahead of the existence check.
    if (snapshot.failure())
        return *snapshot.failure();
    if (!snapshot.exists())
        return Error{ENOENT, "cannot read " + name + ": " + std::strerror(ENOENT)};
    // The exchange configuration gets its own wording; any other n, such as 3, reads as "holds no
    // configuration 3", followed by the missing section name.
    if (!snapshot.hasSection(configSection(n)))
        return Error{ENOENT,
                     name +
                         (n == kExchangeConfig ? " holds no exported configuration"
                                               : " holds no configuration " + std::to_string(n)) +
                         " (no [" + configSection(n) + "] section)"};
    return Ok{};
}

Status checkConfigFile(profile::ProfileStore& profiles, const std::string& file, std::int32_t n) {
    return checkConfigSnapshot(profiles.snapshot(file), file, n);
}

std::optional<std::string>
firstStoredSettingOutOfRange(const profile::ProfileStore::Snapshot& snapshot,
                             const std::string& section) {
    MouseConfig stored;
    // Values come from the snapshot, not the file on disk, so text that has not been written
    // anywhere yet can be checked.
    readConfigValues(stored, [&](const std::string& key, std::size_t bufferSize) {
        return snapshot.read(section, key, bufferSize);
    });
    return firstSettingOutOfRange(stored);
}

Status checkKeptText(const AppPaths& paths, const std::string& file, std::string_view text) {
    return checkUserFileText(paths, file, text, "this version of " + nameOf(file));
}

Status checkUserFileText(const AppPaths& paths, const std::string& file, std::string_view text,
                         const std::string& name) {
    const auto snapshot = profile::ProfileStore::Snapshot::ofText(text);
    if (file == paths.configFile()) {
        // Stops at the first configuration that is missing or has a setting out of range, so the
        // error names only that one.
        for (std::int32_t n = 1; n <= kUserConfigCount; ++n) {
            if (Status held = checkConfigSnapshot(snapshot, name, n); !held)
                return held;
            if (const auto outside = firstStoredSettingOutOfRange(snapshot, configSection(n)))
                return Error{EINVAL,
                             name + ", configuration " + std::to_string(n) + ": " + *outside};
        }
        return Ok{};
    }
    if (file == paths.macroFile(0) || file == paths.macroFile(1))
        return macro::checkMacroLibrary(snapshot, name);
    // A path that is neither config.ini nor one of the two macro libraries is refused rather than
    // passed unchecked.
    return Error{EINVAL, file + " is not a file whose versions are kept"};
}

} // namespace zantor
