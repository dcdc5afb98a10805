// The rule matcher on what other programs set: a window's WM_CLASS and _NET_WM_PID bytes and a
// process's /proc names (comm, the exe link) as the process table and the scan read them,
// matched against rules of any names. A rule that names the focused window's instance exactly
// always decides, or an earlier rule does.
#include "fuzz_home.h"
#include "platform/desktop/focus/x11_focus_follower.h"
#include "platform/process/process_scanner.h"
#include "platform/process/process_table.h"
#include "session/auto_profile_rules.h"
#include "session/program_rule_index.h"

#include <cstdlib>
#include <filesystem>

using namespace zantor;

namespace {

// Input: fields separated by "\x1F": WM_CLASS, _NET_WM_PID, comm, exe link target, then rules.
std::vector<std::string_view> fieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto end = text.find('\x1F');
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        text.remove_prefix(end + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fields = fieldsOf(fuzz::textOf(data, size));
    fields.resize(std::max<std::size_t>(fields.size(), 4));
    const FocusedWindow window =
        focusedWindowOf(fields[0], fields[1].empty() ? std::nullopt : std::optional(fields[1]));

    // A /proc of one process of this user, as the kernel shows it.
    const std::string proc = fuzz::fuzzHome() + "/proc";
    std::error_code error;
    std::filesystem::remove_all(proc, error);
    const int pid = ::getpid() == 4242 ? 4243 : 4242;
    const std::string dir = proc + "/" + std::to_string(pid);
    std::filesystem::create_directories(dir);
    fuzz::writeBytes(dir + "/comm", std::string(fields[2]) + "\n");
    const std::string target(fields[3].substr(0, fields[3].find('\0')));
    if (!target.empty() && target.size() < 4096)
        std::filesystem::create_symlink(target, dir + "/exe", error);

    // The automatic profiles' table and the plain scan see the same processes.
    ProcessTable table(proc);
    table.refresh();
    const std::vector<RunningProcess> scanned = scanProcesses(proc), kept = table.processes();
    if (scanned.size() != kept.size())
        std::abort();
    std::vector<ProgramNames> running;
    for (std::size_t i = 0; i < scanned.size(); ++i) {
        if (scanned[i].pid != kept[i].pid || scanned[i].name != kept[i].name ||
            scanned[i].executable != kept[i].executable)
            std::abort();
        running.push_back({scanned[i].name, scanned[i].executable});
    }
    ProgramNames focused{window.instance, window.windowClass};
    if (const auto process = processOf(pid, proc)) {
        focused.push_back(process->name);
        focused.push_back(process->executable);
    }

    std::vector<AutoProfileRule> rules;
    for (std::size_t i = 4; i < fields.size(); ++i)
        rules.push_back({std::string(fields[i]), int(i % kAutoConfigCount) + 1});
    const auto deciding = decidingRule(rules, focused, running);
    if (deciding && *deciding >= rules.size())
        std::abort();
    const ProgramRuleIndex index(rules);
    if (!index.firstMatch(focused) && index.firstRunning(kept) != deciding)
        std::abort();
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (!window.instance.empty() && rules[i].program == window.instance &&
            (!deciding || *deciding > i))
            std::abort();
    return 0;
}
