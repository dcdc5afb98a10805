// zantorctl listen, press and inject: host-side buttons without the window.
#include "cli/commands.h"
#include "cli/device_commands.h"
#include "cli/device_session.h"
#include "cli/setting_edits.h"
#include "config/app_paths.h"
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
#include "session/simulated_mouse_server.h"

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

bool parseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "@MS:HEX" or "@MS:BUTTON:down|up": a report to deliver, or a button of the mouse to press or
// release, MS ms after the start.
std::optional<session::SimulatedInput> parseSpec(const std::string& spec) {
    session::SimulatedInput input;
    const auto colon = spec.find(':');
    if (!spec.starts_with("@") || colon == std::string::npos ||
        !parseNumber(std::string_view(spec).substr(1, colon - 1), input.ms) || input.ms < 0)
        return std::nullopt;
    const std::string hex = spec.substr(colon + 1);
    // @MS:BUTTON:down|up, the button as set names it.
    if (const auto second = hex.find(':'); second != std::string::npos) {
        const std::string_view action = std::string_view(hex).substr(second + 1);
        const auto button = buttonOf(std::string_view(hex).substr(0, second));
        if (!button || (action != "down" && action != "up"))
            return std::nullopt;
        input.deviceButton = deviceButtonOrder[std::size_t(*button)];
        input.down = action == "down";
        return input;
    }
    if (hex.empty() || hex.size() % 2 != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        if (error != std::errc() || end != hex.data() + i + 2)
            return std::nullopt;
        input.report.push_back(std::uint8_t(byte));
    }
    return input;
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
            *run.session->cli, session::HostSide::Front{}, makeSessionNotifier("zantor"));
        run.host->start();
        return run;
    }
};

bool simulatedOnly(const GlobalOptions& options, const char* command, std::ostream& err) {
    if (!options.simulate)
        err << "zantorctl " << command << ": works on the simulated mouse only (--simulate)\n";
    return options.simulate;
}

// Plays the inputs on the simulated mouse of the program that runs on the home (listen, the
// window), or when none runs, on one of this run's own, pushed the current configuration.
int playInputs(const GlobalOptions& options, const std::vector<session::SimulatedInput>& inputs,
               const char* command, std::ostream& out, std::ostream& err) {
    if (const auto paths = AppPaths::homeFor(AppPaths::runningExecutable(), options.home)) {
        const auto served = session::playOnServedMouse(paths->exeDir, inputs);
        if (!served) {
            err << "zantorctl " << command << ": " << served.error().message << '\n';
            return kExitError;
        }
        if (*served) {
            if (options.trace)
                err << "zantorctl " << command << ": played on the simulated mouse of the program "
                    << "running on " << paths->exeDir << "; its trace shows the reports\n";
            return kExitOk;
        }
    }
    int failure = kExitError;
    auto run = SimulatedRun::start(options, out, err, failure);
    if (!run)
        return failure;
    session::playSimulatedInput(*run->session->simulated(), run->buttons(), inputs);
    run->stop();
    return kExitOk;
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
    const int deviceButton = deviceButtonOrder[std::size_t(*button)];
    return playInputs(options,
                      {{.ms = 0, .deviceButton = deviceButton, .down = true},
                       {.ms = hold, .deviceButton = deviceButton, .down = false}},
                      "press", out, err);
}

int injectCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err) {
    if (!simulatedOnly(options, "inject", err))
        return kExitUsage;
    std::vector<session::SimulatedInput> inputs;
    for (const auto& spec : args) {
        auto input = parseSpec(spec);
        if (!input) {
            err << "zantorctl inject: '" << spec
                << "' is not @MS:HEX or @MS:BUTTON:down|up (like @0:06F50100000000, "
                   "@0:back:down)\n";
            return kExitUsage;
        }
        inputs.push_back(std::move(*input));
    }
    if (inputs.empty()) {
        err << "zantorctl inject: expected one or more @MS:HEX or @MS:BUTTON:down|up\n";
        return kExitUsage;
    }
    return playInputs(options, inputs, "inject", out, err);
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
        *session->cli,
        {.filesChanged = [] { logDebug("listen: the files changed; the buttons follow them"); },
         .changed = {},
         .ruleSwitched = showPush},
        "zantorctl listen: ");
    running.files().takeBaseline(current);
    for (const Error& failure : running.files().unwatched())
        err << "zantorctl: changes other programs make are followed at the next start: "
            << failure.message << '\n';
    link.Scan();
    const bool present = session->mousePresent();
    if (present)
        running.push("push at start", showPush);
    running.startButtons(makeSessionNotifier("zantor"));
    // Said once the buttons are carried out (and a simulated mouse is served to other programs).
    if (present)
        out << "listening to the mouse; Ctrl+C ends\n";
    else // access may come later (a udev rule and its "change" event): each change rescans
        out << "no ZANTOR mouse found" << noMouseReason(link)
            << "; waiting for one (Ctrl+C ends)\n";
    out.flush();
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
