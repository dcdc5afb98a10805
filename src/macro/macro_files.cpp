/*
 * Reads and writes the macro tables as sections of profile files: a count key followed by keys
 * "0", "1", … each holding one encoded macro. A load takes a snapshot of the file, reads the
 * count, decodes that many records into a local list, and then copies them into the table. The
 * copy happens under the exclusive lock when the context has one. Import checks the snapshot with
 * checkMacroLibrary before that same load. Saving adds the count and the encoded records to a
 * batch, which saveMacroSection commits or a caller commits together with other writes.
 */
#include "macro/macro_files.h"

#include "macro/macro_codec.h"
#include "platform/message/user_messages.h"
#include "platform/profile/decimal.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

namespace zantor::macro {
namespace {

constexpr std::size_t kCountBuffer = 3; // room for two characters
constexpr std::size_t kMacroBuffer = kEncodedLength + 1;

// Fills records from a section and returns the count, cut to the table's capacity. A count
// below zero reads as an empty table. The file is read before the table is touched.
std::uint16_t loadRecords(const MacroFileContext& context,
                          const profile::ProfileStore::Snapshot& snapshot, std::string_view section,
                          std::span<MacroRecord> records) {
    // For example, a stored 20 with a 12-record table loads 12 records, and keys past the count
    // are never read.
    const auto stored = profile::parseDecimal(snapshot.read(section, kMacroCountKey, kCountBuffer));
    const auto count = static_cast<std::uint16_t>(
        std::clamp<std::int32_t>(stored, 0, static_cast<std::int32_t>(records.size())));
    // Decoding into a local list keeps the exclusive lock held only for the copy, not for the file
    // reads.
    std::vector<MacroRecord> loaded;
    loaded.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i)
        loaded.push_back(
            decodeMacro(snapshot.read(section, std::to_string(i), kMacroBuffer), context.language));

    // Without a tablesLock the lock stays empty and the copy runs unlocked.
    std::unique_lock<std::shared_mutex> lock;
    if (context.tablesLock)
        lock = std::unique_lock(*context.tablesLock);
    // Only the first count records are overwritten; the rest keep what was there.
    std::copy(loaded.begin(), loaded.end(), records.begin());
    return count;
}

std::uint16_t loadRecords(const MacroFileContext& context, const std::string& file,
                          std::string_view section, std::span<MacroRecord> records) {
    const auto snapshot = context.profiles.snapshot(file);
    // A missing file is reported, yet the load still runs on that snapshot, and the count it reads
    // decides the table.
    if (!snapshot.exists())
        context.messages.showMessage("Error", snapshot.failure()
                                                  ? snapshot.failure()->message
                                                  : "cannot open the macro file " + file);
    return loadRecords(context, snapshot, section, records);
}

// Selects the last loaded macro: a count of 5 selects 4, and an empty table selects 0.
void selectLastMacro(MacroTables& tables) {
    tables.selectedMacro = tables.userMacroCount > 0 ? tables.userMacroCount - 1 : 0;
}

// Only ASCII digits pass: "-1" or an empty value fail here, although a load would read them as an
// empty table.
bool isWholeNumber(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Status checkMacroLibrary(const profile::ProfileStore::Snapshot& snapshot, const std::string& name) {
    // A read failure is reported before absence, and both are reported before the content is
    // looked at.
    if (snapshot.failure())
        return *snapshot.failure();
    if (!snapshot.exists())
        return Error{ENOENT, "cannot read the macro file " + name + ": no such file"};
    if (!isWholeNumber(snapshot.read(kLibrarySection, kMacroCountKey, kCountBuffer)))
        return Error{EINVAL, name + " is not a macro file: it has no [" +
                                 std::string(kLibrarySection) + "] " + std::string(kMacroCountKey) +
                                 " count"};
    return Ok{};
}

Status importMacroLibrary(const MacroFileContext& context, const std::string& file,
                          MacroTables& tables) {
    const auto snapshot = context.profiles.snapshot(file);
    // The same snapshot is checked and then loaded, not a second read of the file.
    if (Status library = checkMacroLibrary(snapshot, file); !library)
        return library;
    tables.userMacroCount = loadRecords(context, snapshot, kLibrarySection, tables.userMacros);
    selectLastMacro(tables);
    return Ok{};
}

void loadMacroSection(const MacroFileContext& context, const std::string& file,
                      std::string_view section, MacroTables& tables) {
    // No library check here: a missing or foreign file still sets the count from whatever its
    // snapshot reads.
    tables.userMacroCount = loadRecords(context, file, section, tables.userMacros);
    selectLastMacro(tables);
}

void loadMacroLibrary(const MacroFileContext& context, const std::string& file,
                      MacroTables& tables) {
    loadMacroSection(context, file, kLibrarySection, tables);
}

void loadBuiltInMacros(const MacroFileContext& context, const std::string& file,
                       MacroTables& tables) {
    // Unlike the user loaders, this leaves selectedMacro alone.
    tables.builtInMacroCount = loadRecords(context, file, kLibrarySection, tables.builtInMacros);
}

void writeMacroSection(profile::ProfileStore::Batch& batch, std::string_view section,
                       const MacroTables& tables) {
    // Capped at the array size, so a larger count never writes past userMacros.
    const auto count = std::min<std::size_t>(tables.userMacroCount, MAX_USER_MACROS);
    batch.write(section, kMacroCountKey, std::to_string(count));
    for (std::size_t i = 0; i < count; ++i)
        batch.write(section, std::to_string(i), encodeMacro(tables.userMacros[i]));
}

Status saveMacroSection(profile::ProfileStore& profiles, const std::string& file,
                        std::string_view section, const MacroTables& tables) {
    auto batch = profiles.batch(file);
    writeMacroSection(batch, section, tables);
    return batch.commit();
}

Status saveMacroLibrary(profile::ProfileStore& profiles, const std::string& file,
                        const MacroTables& tables) {
    return saveMacroSection(profiles, file, kLibrarySection, tables);
}

} // namespace zantor::macro
