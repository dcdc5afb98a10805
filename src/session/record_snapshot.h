#pragma once

#include "config/mouse_config.h"
#include "macro/macro_tables.h"

#include <cstdint>

namespace zantor {
struct Settings;
}

namespace zantor::session {

// What a push sends and saves of the record: a copy, so that a worker can send and save it
// while the window goes on editing the record.
struct RecordSnapshot {
    MouseConfig config;
    macro::MacroTables macros;
    std::int32_t currentConfig = 1;
    std::int32_t language = 1;
};

RecordSnapshot snapshotOf(const Settings& settings);
// Puts the snapshot into settings: a worker's own, or the record after a switch.
void fillFrom(Settings& settings, const RecordSnapshot& snapshot);

} // namespace zantor::session
