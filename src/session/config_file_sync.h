#pragma once

#include "config/mouse_config.h"
#include "macro/macro_record.h"
#include "macro/macro_tables.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zantor {

struct AppPaths;
struct Settings;

// Keeps the record being edited in step with config.ini and the user macro library while another
// program (zantorctl) changes them. The owner takes a baseline whenever it loads a configuration;
// after the files changed on disk, sync() brings the record up to date:
// - without edits of its own since the baseline (settings or macros not saved), the record
//   follows the files, CurConfig included, as a fresh start would load them;
// - with edits, they stay, and every setting key and the macro table it did not change take the
//   files' values, so a later save writes the owner's edits over what is on disk now, never a
//   stale copy of what the other program wrote; once they are saved, it follows again;
// - the interface language (VER_SEL) is followed always, and the macro library with it.
// The owner's own saves come back through sync() too and change nothing.
class ConfigFileSync {
public:
    // Unchanged: the record is as it was (the files hold nothing new for it); Followed: it took
    // the files' state; Merged: it took the files' state under its own edits.
    enum class Outcome { Unchanged, Followed, Merged };

    // `section`: the configuration the record was loaded from (the current one, or the tray's).
    void takeBaseline(Settings& settings, const AppPaths& paths, std::int32_t section);
    Outcome sync(Settings& settings, const AppPaths& paths);

    // What the files held when the record last took them.
    struct Stored {
        std::int32_t currentConfig = 0; // CurConfig of the file
        std::int32_t language = 0;      // VER_SEL of the file
        std::int32_t section = 0;
        MouseConfig config;
        std::array<macro::MacroRecord, macro::MAX_USER_MACROS> userMacros{};
        std::uint16_t userMacroCount = 0;
    };
    const std::optional<Stored>& baseline() const { return baseline_; }
    // Whether the files still hold `base`: no other program saved anything the record has not
    // taken. Reads through `settings`' store in its language; on any thread.
    static bool filesHold(const Stored& base, Settings& settings, const AppPaths& paths);

private:
    static Stored read(Settings& settings, const AppPaths& paths, std::int32_t section);

    std::optional<Stored> baseline_;
};

} // namespace zantor
