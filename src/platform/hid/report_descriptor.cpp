/*
 * Parses a HID report descriptor item by item, keeping the global state (usage page, report size,
 * count and id) with a Push/Pop stack and the pending local usages. Each outermost collection
 * keeps its first usage and, for input, output and feature items, the bits summed per report id.
 * finish turns those sums into sorted report id lists and byte lengths that count one id byte.
 * Truncated items, unbalanced collections or pushes, out-of-range values and over-long reports
 * fail with EINVAL and the byte offset.
 */
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <optional>
#include <string>

namespace zantor::hid {
namespace {

// Limits of the Linux HID core: a descriptor it rejects never reaches us from a real device.
constexpr std::uint32_t kMaxReportSizeBits = 256;
constexpr std::uint32_t kMaxReportCount = 12288;
// Sums are checked in bytes against this; finish adds the id byte back, so a length it reports is
// at most 16384 and fits the 16-bit fields.
constexpr std::uint64_t kMaxReportBytes = 16384 - 1; // HID_MAX_BUFFER_SIZE less the id byte
// A 17th nested Push fails.
constexpr std::size_t kMaxPushDepth = 16;

// Prefixes with their two size bits cleared: run masks each prefix with 0xFC before item()
// switches on it.
enum Prefix : std::uint8_t {
    INPUT = 0x80,
    OUTPUT = 0x90,
    FEATURE = 0xB0,
    COLLECTION = 0xA0,
    END_COLLECTION = 0xC0,
    USAGE_PAGE = 0x04,
    REPORT_SIZE = 0x74,
    REPORT_ID = 0x84,
    REPORT_COUNT = 0x94,
    PUSH = 0xA4,
    POP = 0xB4,
    USAGE = 0x08,
    USAGE_MINIMUM = 0x18,
};
// A long item has its data size in byte 1 and its tag in byte 2; run skips it whole.
constexpr std::uint8_t kLongItem = 0xFE;

enum Kind { KIND_INPUT, KIND_OUTPUT, KIND_FEATURE, KIND_COUNT };

struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

struct LocalUsage {
    std::uint32_t value; // page in the high 16 bits once resolved
    bool extended;       // a 4-byte usage carries its own page
};

// One outermost collection: its usage as page << 16 | usage, and per kind the bits summed for each
// report id, which stays 0 in a descriptor without Report ID.
struct Collection {
    std::uint32_t usage = 0;
    std::array<std::map<std::uint8_t, std::uint64_t>, KIND_COUNT> bits; // by report id
};

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> d) : d_(d) {}

    Result<ReportDescriptor> run() {
        std::size_t i = 0;
        while (i < d_.size()) {
            const std::uint8_t prefix = d_[i];
            if (prefix == kLongItem) {
                // Both the size and tag bytes and all data bytes must be present: at i = 0 with a
                // size byte of 5 the item spans bytes 0 to 7, so at least 8 bytes are needed.
                if (i + 2 >= d_.size() || i + 3 + std::size_t(d_[i + 1]) > d_.size())
                    return fail(i, "truncated long item");
                i += 3 + std::size_t(d_[i + 1]);
                continue;
            }
            // Size code 3 means four bytes, so the codes 0, 1, 2, 3 give 0, 1, 2, 4 data bytes;
            // data is little-endian, so 0x34 0x12 reads as 0x1234.
            const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
            if (i + 1 + size > d_.size())
                return fail(i, "truncated item");
            std::uint32_t value = 0;
            for (std::size_t k = 0; k < size; ++k)
                value |= std::uint32_t(d_[i + 1 + k]) << (8 * k);
            if (auto error = item(i, std::uint8_t(prefix & 0xFC), value, size))
                return *error;
            i += 1 + size;
        }
        // An open collection at the end fails even when every item parsed.
        if (depth_ != 0)
            return fail(d_.size(), "collection not closed at the end of the descriptor");
        return finish();
    }

private:
    std::optional<Error> item(std::size_t at, std::uint8_t tag, std::uint32_t value,
                              std::size_t size) {
        switch (tag) {
        case USAGE_PAGE:
            globals_.usagePage = value & 0xFFFF;
            break;
        case REPORT_SIZE:
            if (value > kMaxReportSizeBits)
                return error(at, "report size of " + std::to_string(value) + " bits");
            globals_.reportSize = value;
            break;
        case REPORT_COUNT:
            if (value > kMaxReportCount)
                return error(at, "report count of " + std::to_string(value));
            globals_.reportCount = value;
            break;
        case REPORT_ID:
            // Id 0 is not allowed and an id must fit a byte; one Report ID anywhere marks the
            // whole descriptor numbered.
            if (value == 0 || value > 255)
                return error(at, "report id " + std::to_string(value));
            globals_.reportId = value;
            numbered_ = true;
            break;
        case PUSH:
            if (stack_.size() == kMaxPushDepth)
                return error(at, "Push nested too deep");
            stack_.push_back(globals_);
            break;
        case POP:
            if (stack_.empty())
                return error(at, "Pop without Push");
            globals_ = stack_.back();
            stack_.pop_back();
            break;
        case USAGE:
        case USAGE_MINIMUM: // a range stands for its usages: the first one is its minimum
            // A four-byte usage already carries its page in the high 16 bits; a shorter one takes
            // the page in force now, so page 0x01 and usage 0x02 give 0x00010002.
            usages_.push_back(
                {size == 4 ? value : (globals_.usagePage << 16 | (value & 0xFFFF)), size == 4});
            break;
        case COLLECTION:
            // Resolved before the collection takes its usage, so a Usage Page given between Usage
            // and Collection still counts.
            resolveLatePage();
            // Only the step from depth 0 to 1 adds a collection; nested ones just deepen, and
            // their main items count toward the outermost one.
            if (depth_++ == 0)
                collections_.push_back({usages_.empty() ? 0 : usages_.front().value, {}});
            usages_.clear();
            break;
        case END_COLLECTION:
            if (depth_ == 0)
                return error(at, "End Collection without Collection");
            --depth_;
            usages_.clear();
            break;
        case INPUT:
        case OUTPUT:
        case FEATURE:
            if (auto failure = addMainItem(at, tag == INPUT    ? KIND_INPUT
                                               : tag == OUTPUT ? KIND_OUTPUT
                                                               : KIND_FEATURE))
                return failure;
            usages_.clear();
            break;
        default:
            break; // other globals and locals do not change lengths or usages
        }
        return std::nullopt;
    }

    // The standard joins a short Usage with the page in force at the main item, so a Usage
    // Page given after the Usage still applies; usages that already carry that page end the
    // walk back, as in the Linux parser.
    void resolveLatePage() {
        // Walks from the newest usage back toward the oldest.
        for (auto it = usages_.rbegin(); it != usages_.rend(); ++it) {
            if (it->extended)
                continue;
            if ((it->value >> 16) == globals_.usagePage)
                break;
            it->value = globals_.usagePage << 16 | (it->value & 0xFFFF);
        }
    }

    std::optional<Error> addMainItem(std::size_t at, Kind kind) {
        // Report Size 8 with Report Count 64 gives 512 bits.
        const std::uint64_t bits = std::uint64_t(globals_.reportSize) * globals_.reportCount;
        if (depth_ == 0 || bits == 0)
            return std::nullopt; // belongs to no top-level collection, or carries no data
        // A main item adds to the sum of its own kind and report id, so a report spread over
        // several items is checked as a whole.
        auto& total = collections_.back().bits[kind][std::uint8_t(globals_.reportId)];
        total += bits;
        // Rounded up to whole bytes: 12 bits need 2.
        if ((total + 7) / 8 > kMaxReportBytes)
            return error(at, "report " + std::to_string(globals_.reportId) + " is longer than " +
                                 std::to_string(kMaxReportBytes) + " bytes");
        return std::nullopt;
    }

    ReportDescriptor finish() const {
        ReportDescriptor result{numbered_, {}};
        for (const Collection& c : collections_) {
            TopLevelCollection tlc;
            tlc.caps.usagePage = std::uint16_t(c.usage >> 16);
            tlc.caps.usage = std::uint16_t(c.usage & 0xFFFF);
            std::array<std::vector<std::uint8_t>*, KIND_COUNT> ids{
                &tlc.inputReportIds, &tlc.outputReportIds, &tlc.featureReportIds};
            std::array<std::uint16_t*, KIND_COUNT> lengths{&tlc.caps.inputReportByteLength,
                                                           &tlc.caps.outputReportByteLength,
                                                           &tlc.caps.featureReportByteLength};
            for (int kind = 0; kind < KIND_COUNT; ++kind) {
                std::uint64_t longest = 0;
                // std::map iterates ids in ascending order, so each id list comes out sorted.
                for (const auto& [id, bits] : c.bits[kind]) {
                    ids[kind]->push_back(id);
                    longest = std::max(longest, (bits + 7) / 8);
                }
                if (!c.bits[kind].empty())
                    *lengths[kind] = std::uint16_t(1 + longest);
            }
            result.collections.push_back(std::move(tlc));
        }
        return result;
    }

    static Error error(std::size_t at, const std::string& what) {
        return Error{EINVAL, "bad report descriptor at byte " + std::to_string(at) + ": " + what};
    }
    // Same Error as error(), wrapped in run's return type.
    static Result<ReportDescriptor> fail(std::size_t at, const std::string& what) {
        return error(at, what);
    }

    std::span<const std::uint8_t> d_;
    Globals globals_;
    std::vector<Globals> stack_;
    std::vector<LocalUsage> usages_;
    std::vector<Collection> collections_;
    int depth_ = 0;
    bool numbered_ = false;
};

} // namespace

Result<ReportDescriptor> parseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    return Parser(descriptor).run();
}

} // namespace zantor::hid
