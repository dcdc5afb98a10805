// Any history file: parsed from memory and read from disk (header alone, then whole), the two
// ways agree, a version that reads whole is written back to the same bytes, and the header read
// never reads past what the header and the file's size say.
#include "fuzz_home.h"
#include "platform/profile/history_entry.h"
#include "platform/unique_fd.h"

#include <fcntl.h>

#include <algorithm>

using namespace zantor;
using namespace zantor::profile;

namespace {

bool sameHeader(const HistoryEntry& a, const HistoryEntry& b) {
    return a.number == b.number && a.time == b.time && a.action == b.action &&
           std::equal(a.files.begin(), a.files.end(), b.files.begin(), b.files.end(),
                      [](const KeptFile& x, const KeptFile& y) {
                          return x.file == y.file && x.changes == y.changes && x.bytes == y.bytes;
                      });
}

bool sameTexts(const HistoryEntry& a, const HistoryEntry& b) {
    return std::equal(a.files.begin(), a.files.end(), b.files.begin(), b.files.end(),
                      [](const KeptFile& x, const KeptFile& y) { return x.text == y.text; });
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
    if (!header || header->number != number ||
        std::any_of(header->files.begin(), header->files.end(),
                    [](const KeptFile& f) { return !f.text.empty(); }))
        std::abort(); // a file that reads is always listed, as damaged at worst
    // Whole in memory, whole from disk, and undamaged in the listing are one and the same.
    if (bool(parsed) != bool(whole) || bool(parsed) != header->damage.empty())
        std::abort();
    if (parsed) {
        if (!sameHeader(*parsed, *header) || !sameHeader(*parsed, *whole) ||
            !sameTexts(*parsed, *whole))
            std::abort();
        for (const KeptFile& f : parsed->files)
            if (f.text.size() != f.bytes)
                std::abort();
        // Written back the way the history writes it (each value on its line, within its
        // limit), it reads as the same version.
        HistoryEntry expected = *parsed;
        expected.action = headerValue(expected.action);
        for (KeptFile& f : expected.files) {
            f.file = headerValue(f.file);
            f.changes = headerValue(f.changes);
        }
        const auto again = parseHistoryEntry(formatHistoryEntry(*parsed));
        if (!again || !sameHeader(*again, expected) || !sameTexts(*again, *parsed))
            std::abort();
    }
    return 0;
}
