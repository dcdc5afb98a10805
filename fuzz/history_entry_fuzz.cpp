// Any history file: parsed from memory and read from disk (header alone, then whole), the two
// ways agree, a version that reads whole is written back to the same bytes, and the header read
// never reads past what the header and the file's size say.
#include "fuzz_home.h"
#include "platform/profile/history_entry.h"
#include "platform/unique_fd.h"

#include <fcntl.h>

using namespace zantor;
using namespace zantor::profile;

namespace {

bool sameHeader(const HistoryEntry& a, const HistoryEntry& b) {
    return a.number == b.number && a.time == b.time && a.file == b.file && a.action == b.action &&
           a.changes == b.changes && a.bytes == b.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz::textOf(data, size));
    const std::string file = fuzz::fuzzHome() + "/entry";
    fuzz::writeBytes(file, bytes);
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        std::abort();

    const auto parsed = parseHistoryEntry(bytes);
    const std::uint64_t number = parsed ? parsed->number : 1;
    const auto header = readHistoryHeader(fd.get(), number);
    const auto whole = readHistoryEntry(fd.get(), number);
    if (!header || header->number != number || !header->text.empty())
        std::abort(); // a file that reads is always listed, as damaged at worst
    // Whole in memory, whole from disk, and undamaged in the listing are one and the same.
    if (bool(parsed) != bool(whole) || bool(parsed) != header->damage.empty())
        std::abort();
    if (parsed) {
        if (!sameHeader(*parsed, *header) || !sameHeader(*parsed, *whole) ||
            parsed->text != whole->text || parsed->text.size() != parsed->bytes)
            std::abort();
        // Written back the way the history writes it (each value on its line, within its
        // limit), it reads as the same version.
        HistoryEntry expected = *parsed;
        for (std::string* value : {&expected.file, &expected.action, &expected.changes})
            *value = headerValue(*value);
        const auto again =
            parseHistoryEntry(formatHistoryHeader(*parsed, parsed->text.size()) + parsed->text);
        if (!again || !sameHeader(*again, expected) || again->text != parsed->text)
            std::abort();
    }
    return 0;
}
