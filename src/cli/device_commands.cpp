/*
 * Implements the devices and decode commands and the helpers other commands use to report a
 * missing or ambiguous mouse. devicesCommand enumerates HID interfaces through a real or simulated
 * backend. It either lists them all or groups them into mice with device::listMice, narrows the
 * list to the --device choice when one is given, and prints each interface as a line or as JSON,
 * including whether it can be opened. decodeCommand turns hex arguments into bytes for
 * protocol::describeReport. The add functions register the subcommands; their parsed arguments
 * live in shared_ptrs that the callbacks keep alive.
 */
#include "cli/device_commands.h"
#include "cli/json_text.h"

#include "protocol/clock.h"
#include "protocol/report_description.h"
#include "session/session.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zantor::cli {
namespace {

constexpr std::string_view kNoMouse = "zantorctl: no ZANTOR mouse found";

// Pads to four upper-case hex digits, so 0x46d becomes "046D".
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

} // namespace

std::string describeInterfaceLine(hid::HidBackend& backend, const hid::HidInterface& interface) {
    std::string line = interface.path + "  " + interface.node + "  ";
    line += interface.attributes
                ? hex4(interface.attributes->vendorId) + ":" + hex4(interface.attributes->productId)
                : std::string("????:????");
    const hid::HidCaps& caps = interface.caps;
    line += "  usage " + hex4(caps.usagePage) + ":" + hex4(caps.usage) + "  input " +
            std::to_string(caps.inputReportByteLength) + "  output " +
            std::to_string(caps.outputReportByteLength) + "  feature " +
            std::to_string(caps.featureReportByteLength);
    if (!interface.note.empty())
        line += "  (" + interface.note + ")";
    const device::InterfaceAccess access = device::checkAccess(backend, interface);
    if (access.canOpen)
        return line + "  can open";
    line += "  cannot open: " + access.error;
    if (!access.hint.empty())
        line += "; " + access.hint;
    return line;
}

// Carries the same facts as the text line, plus the device, the serial and isMouse. Keys are
// inserted in a fixed order because ordered_json keeps insertion order.
nlohmann::ordered_json describeInterfaceJson(hid::HidBackend& backend,
                                             const hid::HidInterface& interface) {
    const hid::HidCaps& caps = interface.caps;
    nlohmann::ordered_json json{{"path", interface.path},
                                {"node", interface.node},
                                {"device", interface.device},
                                {"serial", interface.serial}};
    if (interface.attributes) {
        json["vendorId"] = hex4(interface.attributes->vendorId);
        json["productId"] = hex4(interface.attributes->productId);
    } else {
        // The chained assignment sets both keys to null, so the JSON shape stays the same when
        // attributes could not be read.
        json["vendorId"] = json["productId"] = nullptr;
    }
    // isMouse is false whenever attributes are missing, because the short circuit skips
    // device::isMouse.
    json["isMouse"] = interface.attributes && device::isMouse(*interface.attributes);
    json["usagePage"] = hex4(caps.usagePage);
    json["usage"] = hex4(caps.usage);
    json["inputReportLength"] = caps.inputReportByteLength;
    json["outputReportLength"] = caps.outputReportByteLength;
    json["featureReportLength"] = caps.featureReportByteLength;
    if (!interface.note.empty())
        json["note"] = interface.note;
    const device::InterfaceAccess access = device::checkAccess(backend, interface);
    json["canOpen"] = access.canOpen;
    // openError and hint are present only for an interface that cannot be opened; hint appears
    // only when it is non-empty.
    if (!access.canOpen) {
        json["openError"] = access.error;
        if (!access.hint.empty())
            json["hint"] = access.hint;
    }
    return json;
}

namespace {

// Gives 0 to 15 for a hex digit in either case ('B' gives 11) and -1 for anything else. Callers
// use the -1 to reject characters.
int hexValue(char c) {
    return std::isxdigit(static_cast<unsigned char>(c))
               ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                              : std::tolower(c) - 'a' + 10)
               : -1;
}

// Each argument holds one byte of one or two digits, or an even number of digits; "0x"
// prefixes and ':', ',' or '-' between bytes are allowed.
Result<std::vector<std::uint8_t>> parseHexBytes(const std::vector<std::string>& args) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& arg : args) {
        std::string digits;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            // "0x" is skipped only at the start of the argument or right after a separator. In
            // "10x5" the 'x' therefore stays in the text and fails as a non-hex character.
            if (arg[i] == '0' && i + 1 < arg.size() && (arg[i + 1] == 'x' || arg[i + 1] == 'X') &&
                (i == 0 || arg[i - 1] == ':' || arg[i - 1] == ',' || arg[i - 1] == '-')) {
                ++i;
                continue;
            }
            if (arg[i] == ':' || arg[i] == ',' || arg[i] == '-')
                continue;
            if (hexValue(arg[i]) < 0)
                return Error{EINVAL, "'" + arg + "' is not hex bytes"};
            // Digits collect across the whole argument and are paired only at the end. "07100101"
            // gives four bytes, and "0x07,0x10" gives digits "0710", so bytes 07 and 10.
            digits += arg[i];
        }
        // A lone digit such as "7" or "0x7" becomes the byte 07. Any other odd count, such as
        // "123", is rejected below.
        if (digits.size() == 1)
            digits.insert(digits.begin(), '0');
        // An argument made only of separators or prefixes, such as "0x" or ":", leaves no digits
        // and is rejected here.
        if (digits.empty() || digits.size() % 2 != 0)
            return Error{EINVAL, "'" + arg + "' is not a whole number of hex bytes"};
        for (std::size_t i = 0; i < digits.size(); i += 2)
            bytes.push_back(std::uint8_t(hexValue(digits[i]) * 16 + hexValue(digits[i + 1])));
    }
    return bytes;
}

} // namespace

std::string noMouseReason(const device::DeviceLink& link) {
    // Checks are made in order: the first open failure wins, then a mouse with no writable
    // collection, then one with no readable collection. Only the first reason that applies is
    // returned.
    if (const auto failures = link.openFailures(); !failures.empty())
        return ": " + failures.front().error.message;
    if (link.mouseSeen() && !link.writeOpen())
        return ": " + link.devicePath() + " is the mouse but offers no command collection";
    if (link.mouseSeen() && !link.readOpen())
        return ": " + link.devicePath() + " is the mouse but offers no event collection";
    return {};
}

int reportNoMouse(const device::DeviceLink& link, std::ostream& err) {
    err << kNoMouse << noMouseReason(link) << '\n';
    return kExitNoMouse;
}

// Both failure cases return kExitNoSuchMouse. More than one match asks the user for a path, and no
// match tells an empty list apart from a list that lacks the name.
int checkChoice(std::span<const device::MouseEntry> mice, const std::string& choice,
                std::ostream& err) {
    const auto named = device::miceNamed(mice, choice);
    if (named.size() == 1)
        return kExitOk;
    if (named.size() > 1) {
        err << "zantorctl: --device " << choice << " matches " << named.size()
            << " mice; name one by its path (zantorctl devices lists them)\n";
        return kExitNoSuchMouse;
    }
    err << "zantorctl: no ZANTOR mouse matches --device " << choice;
    if (mice.empty())
        err << ": none is plugged in\n";
    else
        err << " (zantorctl devices lists what it takes)\n";
    return kExitNoSuchMouse;
}

int requireMouse(device::DeviceLink& link, std::ostream& err) {
    // The write side is checked only after a successful Scan. Either failure goes to reportNoMouse
    // for its message and status.
    if (link.Scan() && link.writeOpen())
        return 0;
    return reportNoMouse(link, err);
}

namespace {

// Every HID interface, one line or object each.
void listInterfaces(hid::HidBackend& backend,
                    std::span<const std::optional<hid::HidInterface>> interfaces, bool json,
                    std::ostream& out) {
    // The array is filled only in JSON mode, but it is created in both modes so that one loop
    // serves them.
    auto described = nlohmann::ordered_json::array();
    int listed = 0;
    for (const auto& interface : interfaces) {
        if (!interface)
            continue; // gone between listing and reading it
        if (json)
            described.push_back(describeInterfaceJson(backend, *interface));
        else
            out << describeInterfaceLine(backend, *interface) << '\n';
        ++listed;
    }
    // JSON mode always prints an array, an empty one included. Text mode prints a notice only when
    // no interface was listed.
    if (json)
        out << jsonText(described) << '\n';
    else if (listed == 0)
        out << "no HID interfaces\n";
}

// A mouse's line: what --device takes (the USB device's path, the serial, the nodes).
std::string describeMouseLine(const device::MouseEntry& mouse) {
    // A blank serial prints as "no serial", so the line still shows every field --device can use.
    std::string line = mouse.device + "  " +
                       (mouse.serial.empty() ? std::string("no serial") : "serial " + mouse.serial);
    for (const std::string& node : mouse.nodes)
        line += "  " + node;
    return line;
}

} // namespace

int devicesCommand(const GlobalOptions& options, const DevicesListing& listing, std::ostream& out,
                   std::ostream& err) {
    protocol::SteadyClock clock;
    // The trace stream is err, so traced reports never mix with the listing on out.
    auto backend = session::makeHidBackend(
        clock, {.simulate = options.simulate, .trace = options.trace ? &err : nullptr});
    const auto interfaces = backend->enumerate();
    // --all skips the mouse grouping and the --device check, and it returns kExitOk even when
    // nothing is found.
    if (listing.all) {
        listInterfaces(*backend, interfaces, listing.json, out);
        return kExitOk;
    }
    auto mice = device::listMice(interfaces);
    if (!options.device.empty()) {
        // resolvedChoice maps the user's text against the listed mice before matching. A failed
        // check returns before anything is printed on out.
        const std::string choice = device::resolvedChoice(mice, options.device);
        if (const int status = checkChoice(mice, choice, err); status != kExitOk)
            return status;
        // After a passing check this leaves exactly the one named mouse.
        mice = device::miceNamed(mice, choice);
    }
    auto described = nlohmann::ordered_json::array();
    for (const device::MouseEntry& mouse : mice) {
        // JSON nests each mouse's interfaces under it. Text prints the mouse line followed by its
        // interfaces indented by two spaces.
        if (listing.json) {
            auto collections = nlohmann::ordered_json::array();
            for (const hid::HidInterface& interface : mouse.interfaces)
                collections.push_back(describeInterfaceJson(*backend, interface));
            described.push_back({{"device", mouse.device},
                                 {"serial", mouse.serial},
                                 {"nodes", mouse.nodes},
                                 {"interfaces", std::move(collections)}});
            continue;
        }
        out << describeMouseLine(mouse) << '\n';
        for (const hid::HidInterface& interface : mouse.interfaces)
            out << "  " << describeInterfaceLine(*backend, interface) << '\n';
    }
    // An empty list is the answer, also for the mouse missing: the status says which.
    if (listing.json)
        out << jsonText(described) << '\n';
    if (!mice.empty())
        return kExitOk;
    // In text mode with no mouse, nothing goes to out; only err carries the notice.
    err << kNoMouse << '\n';
    return kExitNoMouse;
}

int decodeCommand(const GlobalOptions&, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    // Bytes that are missing or not hex are usage errors (kExitUsage). Bytes that parse but that
    // describeReport rejects give kExitError.
    if (args.empty()) {
        err << "zantorctl decode: give the report's bytes in hex, e.g. 07 10 01 01\n";
        return kExitUsage;
    }
    auto bytes = parseHexBytes(args);
    if (!bytes) {
        err << "zantorctl decode: " << bytes.error().message << '\n';
        return kExitUsage;
    }
    auto text = protocol::describeReport(*bytes);
    if (!text) {
        err << "zantorctl decode: " << text.error().message << '\n';
        return kExitError;
    }
    out << *text << '\n';
    return 0;
}

void addDevicesCommand(CLI::App& zantorctl, Invocation& run) {
    // The flag storage must outlive this function because parsing happens later. The callback's
    // copy of the shared_ptr keeps it alive, and `run` must outlive parsing as well.
    auto args = std::make_shared<DevicesListing>();
    auto* devices = zantorctl.add_subcommand(
        "devices", "The mice plugged in with what --device takes (the USB device's path, the "
                   "serial, the hidraw nodes), and their HID interfaces: report lengths and "
                   "whether they can be opened");
    devices->add_flag("--all", args->all, "every HID interface, one line each");
    devices->add_flag("--json", args->json, "print one JSON array");
    devices->callback(
        [&run, args] { run.status = devicesCommand(run.options, *args, run.out, run.err); });
}

void addDecodeCommand(CLI::App& zantorctl, Invocation& run) {
    // Held in a shared_ptr for the same reason as in addDevicesCommand: the option writes into it
    // after this function returns.
    auto bytes = std::make_shared<Arguments>();
    auto* decode = zantorctl.add_subcommand(
        "decode", "A command or event report, given as hex bytes, explained in one line");
    decode->add_option("HEX", *bytes, "the bytes: \"07 10 01 01\", \"07100101\" or \"0x07,0x10\"");
    decode->callback(
        [&run, bytes] { run.status = decodeCommand(run.options, *bytes, run.out, run.err); });
}

} // namespace zantor::cli
