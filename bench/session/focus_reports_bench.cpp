// Focus reports through the real focus service on a bus of its own (dbus-daemon): the desktop's
// reporter (here, a connection owning org.gnome.Shell) reports 200 windows in turn, alternating
// between two programs whose rules both name the configuration already current. Prints the CPU
// the following loop spends per report, the slowest reply and how many switches were asked for.
#include "platform/desktop/desktop_table.h"
#include "platform/desktop/focus/focus_bus_service.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/profile/profile_store.h"
#include "session/auto_profile_rules.h"
#include "session/auto_profile_service.h"
#include "support/private_bus.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zantor;
using Clock = std::chrono::steady_clock;
// Reports alternate between "alpha" and "beta", so each of the 200 reports names a different
// program from the one before it, 100 of each.
constexpr int kReports = 200;
// Both rules and the service's currentConfig callback give this number, so no report should lead
// to a switch; main's exit status requires zero switches.
constexpr int kCurrentConfig = 2;

// CPU time of the calling thread only, in milliseconds: 1 s and 500000 ns give 1000.5 ms. The loop
// thread calls it, so the reporter's time in main is not counted.
double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A private connection that registers on the bus and owns org.gnome.Shell without queuing; if any
// of these steps fails, the connection is reset, so a null connection means it is unusable.
struct Reporter {
    BusConnection connection;
    explicit Reporter(const std::string& address) {
        connection.reset(dbus_connection_open_private(address.c_str(), nullptr));
        if (!connection || !dbus_bus_register(connection.get(), nullptr) ||
            dbus_bus_request_name(connection.get(), "org.gnome.Shell", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  nullptr) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            connection.reset();
    }
    // The reply's delay, or a negative one when none came within 5 s.
    double report(const char* program, dbus_int32_t pid) {
        BusMessage call(
            dbus_message_new_method_call(FocusBusService::kBusName, FocusBusService::kObjectPath,
                                         FocusBusService::kInterface, FocusBusService::kMethod));
        // The program goes in as both strings, then the pid as int32, giving the (s, s, i) call.
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &program, DBUS_TYPE_STRING, &program,
                                 DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID);
        const auto start = Clock::now();
        BusMessage reply(
            dbus_connection_send_with_reply_and_block(connection.get(), call.get(), 5000, nullptr));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // An error reply, or no reply within the 5000 ms timeout, gives -1 instead of the measured
        // delay.
        return reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN ? ms
                                                                                              : -1;
    }
};

} // namespace

int main() {
    test::PrivateBus bus;
    if (bus.address().empty()) {
        std::fprintf(stderr, "focus_reports_bench: no dbus-daemon\n");
        return 1;
    }
    // mkdtemp replaces the XXXXXX in place, so after it succeeds the array holds the real folder
    // name.
    char folder[] = "/tmp/zantor-focus-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string rules = std::string(folder) + "/autoprofile.ini";
    profile::ProfileStore profiles;
    AutoProfiles wanted;
    wanted.addRule("alpha", kCurrentConfig);
    wanted.addRule("beta", kCurrentConfig);
    // The rules file is written before the service is built on the same path.
    if (!saveAutoProfiles(profiles, rules, wanted))
        return 1;

    Reporter reporter(bus.address());
    if (!reporter.connection) {
        std::fprintf(stderr, "focus_reports_bench: cannot own org.gnome.Shell\n");
        return 1;
    }
    // These are atomic because the loop thread increments switches and reads done while main sets
    // done.
    std::atomic<int> switches = 0;
    std::atomic<bool> ready = false, done = false;
    // A plain double is enough here: the loop writes it before it ends, and main reads it only
    // after join.
    double cpuMs = 0;
    std::thread loop([&] {
        const SessionKind gnome{desktopNamed("GNOME"), true, {}};
        session::AutoProfileService service(
            profiles, rules,
            {.currentConfig = [] { return kCurrentConfig; },
             .switchTo = [&](const AutoProfileSwitch::Switch&) { ++switches; },
             .openFocus = [&] { return openSessionFocus(gnome, {folder}); },
             .scan = {},
             .reloaded = {},
             .gameLibrary =
                 [] {
                     return GameLibrary{};
                 }});
        // The first scan's cost falls before `before` is taken, and ready is set only after it, so
        // the reports never race the first scan.
        service.process(Clock::now()); // the first scan of every process, before the figure
        ready = true;
        const double before = threadCpuMs();
        while (!done) {
            // The descriptors are asked for again on every pass. The 20 ms poll timeout bounds how
            // long the loop takes to see done.
            std::vector<pollfd> fds;
            for (const int fd : service.fds())
                fds.push_back({fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 20);
            service.process(Clock::now());
        }
        cpuMs = threadCpuMs() - before;
    });
    while (!ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    double slowest = 0;
    int unanswered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kReports; ++i) {
        const double ms = reporter.report(i % 2 ? "beta" : "alpha", ::getpid());
        if (ms < 0)
            ++unanswered;
        // A -1 from an unanswered report cannot raise the maximum, since slowest starts at 0.
        slowest = std::max(slowest, ms);
    }
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    done = true;
    loop.join();
    std::printf(
        "%d alternating focus reports, both programs' rules on configuration %d (current)\n",
        kReports, kCurrentConfig);
    std::printf("  loop CPU: %.3f ms in all, %.3f ms per report (goal: at most 1 ms)\n", cpuMs,
                cpuMs / kReports);
    std::printf("  replies: slowest %.2f ms, %d without a reply within 5 s; wall %.1f ms\n",
                slowest, unanswered, wallMs);
    std::printf("  switches asked for: %d\n", switches.load());
    std::filesystem::remove_all(folder);
    // Succeeds only when every report was answered and no switch was asked for.
    return unanswered == 0 && switches == 0 ? 0 : 1;
}
