/*
 * Copies the record's mouse configuration, macro tables, current configuration and language out of
 * Settings and back in. Only the macro tables are copied under macroLock: shared while reading
 * them, exclusive while replacing them.
 */
#include "session/record_snapshot.h"

#include "config/settings.h"

#include <mutex>
#include <shared_mutex>

namespace zantor::session {

RecordSnapshot snapshotOf(const Settings& settings) {
    RecordSnapshot snapshot;
    snapshot.config = settings.config;
    {
        std::shared_lock lock(settings.macroLock);
        snapshot.macros = settings.macros;
    }
    snapshot.currentConfig = settings.currentConfig;
    snapshot.language = settings.language;
    return snapshot;
}

void fillFrom(Settings& settings, const RecordSnapshot& snapshot) {
    settings.config = snapshot.config;
    {
        std::unique_lock lock(settings.macroLock);
        settings.macros = snapshot.macros;
    }
    settings.currentConfig = snapshot.currentConfig;
    settings.language = snapshot.language;
}

} // namespace zantor::session
