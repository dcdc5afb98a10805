// zantorctl listen, press and inject: host-side buttons without the window.
#include "cli/commands.h"
#include "cli/device_commands.h"
#include "cli/device_session.h"
#include "cli/setting_edits.h"
#include "config/config_file.h"
#include "platform/desktop/bus/resume_watch.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/files/user_lock.h"
#include "platform/log.h"
#include "platform/process/termination_pipe.h"
#include "session/configuration_switch.h"
#include "session/host_side.h"
#include "session/running_session.h"
#include "session/session_loop.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace zantor::cli {
namespace {

using namespace std::chrono_literals;

// After the last press or report: wait for the action it started to end. A report that starts
// nothing (a button the mouse carries out itself) leaves nothing to wait for.
void waitForActions(const device::HostButtons& buttons, std::uint32_t startedBefore) {
    const auto grace = std::chrono::steady_clock::now() + 100ms;
    while (buttons.busy() ||
           (buttons.actionsStarted() == startedBefore && std::chrono::steady_clock::now() < grace))
        std::this_thread::sleep_for(1ms);
}

// Until the listener has read every report the simulated mouse sent (and --trace has printed
// it): stopping earlier would leave the last of them, a release say, unread and untraced.
void waitForReportsTaken(const device::HostButtons& buttons,
                         const simulator::SimulatedMouse& mouse) {
    std::uint32_t sent = 0;
    for (const auto& entry : mouse.trace())
        sent += entry.direction == '<' ? 1 : 0;
    const auto limit = std::chrono::steady_clock::now() + 1s;
    while (buttons.reportsTaken() < sent && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
}

bool parseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "@MS:HEX": a report and when to deliver it.
// A report to deliver, or a button of the mouse to press or release, MS ms after the start.
struct TimedReport {
    int ms = 0;
    std::vector<std::uint8_t> bytes;
    std::optional<int> button; // program button 0…5, instead of bytes
    bool down = false;
};

bool parseSpec(const std::string& spec, TimedReport& report) {
    const auto colon = spec.find(':');
    if (!spec.starts_with("@") || colon == std::string::npos ||
        !parseNumber(std::string_view(spec).substr(1, colon - 1), report.ms) || report.ms < 0)
        return false;
    const std::string hex = spec.substr(colon + 1);
    // @MS:BUTTON:down|up, the button as set names it.
    if (const auto second = hex.find(':'); second != std::string::npos) {
        const std::string_view action = std::string_view(hex).substr(second + 1);
        report.button = buttonOf(std::string_view(hex).substr(0, second));
        report.down = action == "down";
        return report.button && (action == "down" || action == "up");
    }
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        if (error != std::errc() || end != hex.data() + i + 2)
            return false;
        report.bytes.push_back(std::uint8_t(byte));
    }
    return true;
}

// The simulated mouse, pushed the current configuration as the window does at start-up, with
// the host-side buttons running.
struct SimulatedRun {
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<session::HostSide> host;

    device::HostButtons& buttons() { return host->buttons(); }
    // The buttons' threads end; the DPI levels they reported are followed, saved and told.
    void stop() {
        host->stop();
        host->process(session::LoopClient::Clock::now());
    }

    // Null when it could not start; `failure` holds the exit status.
    static std::optional<SimulatedRun> start(const GlobalOptions& options, std::ostream& out,
                                             std::ostream& err, int& failure) {
        SimulatedRun run;
        run.session = DeviceSession::open(options, out, err, failure);
        if (!run.session || requireMouse(run.session->device().link, err) != 0)
            return std::nullopt;
        if (Status loaded = run.session->load(readCurrentConfig(run.session->settings().profiles,
                                                                run.session->paths().configFile()));
            !loaded) {
            err << "zantorctl: " << loaded.error().message << '\n';
            return std::nullopt;
        }
        // The buttons work from what was sent; a save that failed is still told.
        const auto pushed = run.session->push(err);
        if (!pushed.saved)
            err << "zantorctl: " << pushed.saved.error().message << '\n';
        if (pushed.failedSends > 0)
            return std::nullopt;
        run.host = std::make_unique<session::HostSide>(
            *run.session->store, session::HostSide::Front{}, makeSessionNotifier("zantor"));
        run.host->start();
        return run;
    }
};

bool simulatedOnly(const GlobalOptions& options, const char* command, std::ostream& err) {
    if (!options.simulate)
        err << "zantorctl " << command << ": works on the simulated mouse only (--simulate)\n";
    return options.simulate;
}

int pressCommand(const GlobalOptions& options, const std::string& word, int hold, std::ostream& out,
                 std::ostream& err) {
    if (!simulatedOnly(options, "press", err))
        return kExitUsage;
    // The names and K numbers of set; a bare 0 to 5 is the K number too.
    std::optional<int> button = buttonOf(word);
    if (!button && word.size() == 1 && word[0] >= '0' && word[0] < '0' + kButtonCount)
        button = word[0] - '0';
    if (!button) {
        err << "zantorctl press: '" << word
            << "' is not a button; valid: left, right, middle, forward, back, dpi, K0 to K5\n";
        return kExitUsage;
    }
    int failure = kExitError;
    auto run = SimulatedRun::start(options, out, err, failure);
    if (!run)
        return failure;
    const auto before = run->buttons().actionsStarted();
    const int deviceButton = deviceButtonOrder[std::size_t(*button)];
    run->session->simulated()->pressButton(deviceButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    run->session->simulated()->releaseButton(deviceButton);
    waitForReportsTaken(run->buttons(), *run->session->simulated());
    waitForActions(run->buttons(), before);
    run->stop();
    return kExitOk;
}

int injectCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err) {
    if (!simulatedOnly(options, "inject", err))
        return kExitUsage;
    std::vector<TimedReport> reports;
    for (const auto& spec : args) {
        TimedReport report;
        if (!parseSpec(spec, report)) {
            err << "zantorctl inject: '" << spec
                << "' is not @MS:HEX or @MS:BUTTON:down|up (like @0:06F50100000000, "
                   "@0:back:down)\n";
            return kExitUsage;
        }
        reports.push_back(std::move(report));
    }
    if (reports.empty()) {
        err << "zantorctl inject: expected one or more @MS:HEX or @MS:BUTTON:down|up\n";
        return kExitUsage;
    }
    std::stable_sort(reports.begin(), reports.end(),
                     [](const auto& a, const auto& b) { return a.ms < b.ms; });
    int failure = kExitError;
    auto run = SimulatedRun::start(options, out, err, failure);
    if (!run)
        return failure;
    const auto start = std::chrono::steady_clock::now();
    auto before = run->buttons().actionsStarted();
    for (const auto& report : reports) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(report.ms));
        before = run->buttons().actionsStarted();
        auto& mouse = *run->session->simulated();
        if (!report.button)
            mouse.injectInputReport(report.bytes);
        else if (report.down)
            mouse.pressButton(deviceButtonOrder[std::size_t(*report.button)]);
        else
            mouse.releaseButton(deviceButtonOrder[std::size_t(*report.button)]);
    }
    waitForReportsTaken(run->buttons(), *run->session->simulated());
    waitForActions(run->buttons(), before);
    run->stop();
    return kExitOk;
}

// Takes the host-buttons lock, waiting while the window (or another listen) carries out the
// buttons: started beside the window, by the user unit say, it neither fails nor fights. False
// when it ended without it (Ctrl+C while waiting, or a lock that cannot be had); `status` then
// holds the exit status.
std::optional<UserLock> takeButtons(TerminationPipe& termination, std::ostream& out,
                                    std::ostream& err, int& status) {
    auto lock = UserLock::take(kHostButtonsLock);
    if (!lock && lock.error().code == EWOULDBLOCK) {
        out << lock.error().message << "; waiting until it ends (Ctrl+C ends)\n";
        out.flush();
        lock = UserLock::wait(kHostButtonsLock, termination.fd());
        if (!lock && lock.error().code == ECANCELED && termination.takeRequest()) {
            out << "stopped\n";
            status = kExitOk;
            return std::nullopt;
        }
    }
    if (!lock) {
        err << "zantorctl listen: " << lock.error().message << '\n';
        status = kExitError;
        return std::nullopt;
    }
    return std::move(*lock);
}

int listenCommand(const GlobalOptions& options, std::ostream& out, std::ostream& err) {
    // Ctrl+C and SIGTERM arrive as readable data.
    TerminationPipe termination;
    int status = kExitError;
    const auto buttonsLock = takeButtons(termination, out, err, status);
    if (!buttonsLock)
        return status;
    auto session = DeviceSession::open(options, out, err, status);
    if (!session)
        return status;
    auto& link = session->device().link;
    logIfFailed(session->device().backend->registerNotifications(), "device notifications");
    const int current =
        readCurrentConfig(session->settings().profiles, session->paths().configFile());
    if (Status loaded = session->load(current); !loaded) {
        err << "zantorctl: " << loaded.error().message << '\n';
        return kExitError;
    }

    const auto showPush = [&out, &err](const session::SwitchOutcome& outcome) {
        reportOutcome(outcome, err);
        if (outcome.config != 0 && outcome.loaded) {
            out << "configuration " << outcome.config;
            if (!outcome.program.empty())
                out << " for " << outcome.program;
            out << '\n';
        }
        out.flush();
    };
    // Sends and saves run on its worker, so that Ctrl+C, the buttons and the focus are taken
    // while the disk flushes or a desktop helper hangs; what other programs save reaches the
    // buttons, since the record follows the files.
    session::RunningSession running(
        *session->store,
        {.filesChanged = [] { logDebug("listen: the files changed; the buttons follow them"); },
         .changed = {},
         .ruleSwitched = showPush},
        "zantorctl listen: ");
    running.files().takeBaseline(current);
    for (const Error& failure : running.files().unwatched())
        err << "zantorctl: changes other programs make are followed at the next start: "
            << failure.message << '\n';
    link.Scan();
    if (session->mousePresent()) {
        running.push("push at start", showPush);
        out << "listening to the mouse; Ctrl+C ends\n";
    } else {
        // Access may come later (a udev rule and its "change" event): each change rescans.
        out << "no ZANTOR mouse found" << noMouseReason(link)
            << "; waiting for one (Ctrl+C ends)\n";
    }
    out.flush();
    running.startButtons(makeSessionNotifier("zantor"));
    // The buttons first: following the focus may wait on a desktop that does not answer.
    running.startAutoProfiles();

    const auto deviceChanged = [&] {
        for (const auto outcome : link.processNotifications()) {
            if (outcome == device::DeviceChangeOutcome::Arrived) {
                out << "mouse connected\n";
                running.mouseArrived(showPush);
            } else if (outcome == device::DeviceChangeOutcome::Removed) {
                out << "mouse removed\n";
            } else if (outcome == device::DeviceChangeOutcome::Unreachable) {
                out << "ZANTOR mouse there but not opened" << noMouseReason(link)
                    << "; waiting for access (Ctrl+C ends)\n";
            }
        }
        out.flush();
        return true;
    };
    std::vector<session::LoopFd> fds{{termination.fd(),
                                      [&] {
                                          return !termination.takeRequest();
                                      }},
                                     {session->device().backend->notificationFd(), deviceChanged}};
    // After a suspend the mouse may have lost what it held. Without a system bus (a container,
    // a session without logind) there is no resume to follow.
    auto resume = ResumeWatch::open();
    if (!resume)
        logDebug("no resume to follow: %s", resume.error().message.c_str());
    else if (resume->fd() >= 0)
        fds.push_back({resume->fd(), [&] {
                           if (resume->takeResume() && session->mousePresent())
                               running.resumed(showPush);
                           return true;
                       }});
    session::runSessionLoop(fds, [&] { return running.clients(); });
    // The saves asked for are made before the end.
    running.finish();
    out << "stopped\n";
    return kExitOk;
}

} // namespace

void addListenCommand(CLI::App& zantorctl, Invocation& run) {
    zantorctl
        .add_subcommand("listen", "Carry out the mouse's host-side buttons (media keys, macros, "
                                  "program starts, DPI changes) until Ctrl+C; one process at a "
                                  "time may do this")
        ->callback([&run] { run.status = listenCommand(run.options, run.out, run.err); });
}

void addPressCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::string button;
        int hold = 50;
    };
    auto args = std::make_shared<Args>();
    auto* press = zantorctl.add_subcommand(
        "press", "With --simulate: press button BUTTON and wait for its action to end");
    press
        ->add_option("BUTTON", args->button,
                     "left, right, middle, forward, back, dpi, or K0 to K5, as set names them")
        ->required();
    press->add_option("--hold", args->hold, "how long the button is held (default 50)")
        ->type_name("MS")
        ->check(CLI::NonNegativeNumber);
    press->callback([&run, args] {
        run.status = pressCommand(run.options, args->button, args->hold, run.out, run.err);
    });
}

void addInjectCommand(CLI::App& zantorctl, Invocation& run) {
    auto reports = std::make_shared<Arguments>();
    auto* inject = zantorctl.add_subcommand(
        "inject", "With --simulate: deliver each input report HEX, or press or release "
                  "BUTTON, MS ms after the start, then wait for the actions to end. Example: "
                  "@0:back:down @120:back:up, or @0:06F50100000000 @120:06F58000000000");
    inject
        ->add_option("@MS:HEX|@MS:BUTTON:down|up", *reports,
                     "the reports or button actions and when they arrive")
        ->required();
    inject->callback(
        [&run, reports] { run.status = injectCommand(run.options, *reports, run.out, run.err); });
}

} // namespace zantor::cli
