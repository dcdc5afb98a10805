// Host-side buttons on the simulated mouse:
//  - latency from an event report arriving to the first report of its action being sent, and
//    beside it what one wake-up of a waiting thread costs on the same CPU and across CPUs;
//  - timing of a 100-event macro with 15 ms pauses against its nominal times, on an idle
//    machine and with two CPU hogs on the executor's CPU (the executor's scheduling printed:
//    real-time where this run may, else normal; `prlimit --rtprio=0 setpriv
//    --bounding-set=-sys_nice --inh-caps=-sys_nice` makes a root run refused);
//  - idle wake-ups per second of the worker threads, connected and with the mouse unplugged,
//    against the two 2 ms polling loops the threads could have been.
#include "bench_home.h"
#include "device/host_buttons.h"
#include "device/settings_push.h"
#include "platform/desktop/settings/desktop_settings.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

using namespace zantor;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Context switches of every thread of the process but the main one: each is one wake-up.
long workerWakeups() {
    long total = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    const std::string self = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self)
            continue;
        std::ifstream status("/proc/self/task/" + tid + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    ::closedir(tasks);
    return total;
}

double wakeupsPerSecond(std::chrono::seconds span) {
    const long before = workerWakeups();
    std::this_thread::sleep_for(span);
    return double(workerWakeups() - before) / double(span.count());
}

// Waits until the given number of actions has started and the last one ended; an action that
// never comes ends the benchmark with an error instead of a hang.
void waitIdle(const device::HostButtons& buttons, std::uint32_t actions) {
    const auto deadline = Clock::now() + 10s;
    while (buttons.actionsStarted() < actions || buttons.busy()) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "host_buttons_bench: action %u never came or never ended\n",
                         actions);
            std::exit(1);
        }
        std::this_thread::yield();
    }
}

// Every event's send time against the first event's time + k x 15 ms, over `plays` plays of
// the macro on device button 4.
std::string macroTiming(bench::BenchHome& home, const device::HostButtons& buttons,
                        std::uint32_t& actions, int plays) {
    const std::uint8_t macroPress[] = {0x06, 0xF4, 0x01, 0, 0, 0, 0, 0};
    std::vector<double> errorUs, absError;
    for (int play = 0; play < plays; ++play) {
        const std::size_t traceStart = home.mouse.trace().size();
        home.mouse.injectInputReport(macroPress);
        waitIdle(buttons, ++actions);
        std::vector<std::chrono::nanoseconds> sends;
        const auto trace = home.mouse.trace();
        for (std::size_t i = traceStart; i < trace.size(); ++i)
            if (trace[i].direction == '>' && trace[i].bytes[1] == 0x15)
                sends.push_back(trace[i].time);
        for (std::size_t k = 1; k < 100 && k < sends.size(); ++k) {
            errorUs.push_back(
                std::chrono::duration<double, std::micro>(sends[k] - sends[0] - k * 15ms).count());
            absError.push_back(std::abs(errorUs.back()));
        }
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "send-time error median %.1f us, p99 %.1f us, max %.1f us; last event %+.1f us "
                  "from nominal (drift)",
                  bench::percentile(absError, 0.5), bench::percentile(absError, 0.99),
                  bench::percentile(absError, 1.0), errorUs.back());
    return line;
}

// What the executor says of its scheduling as it starts.
class ScheduledLine {
public:
    void set(const std::string& line) {
        std::lock_guard lock(mutex_);
        line_ = line;
    }
    std::string take() {
        std::lock_guard lock(mutex_);
        return line_.empty() ? "executor thread: not started" : line_;
    }

private:
    std::mutex mutex_;
    std::string line_;
};

void pinThisThread(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
}

// Two threads that spin on one CPU until they go.
class CpuHogs {
public:
    explicit CpuHogs(int cpu) {
        for (auto& hog : hogs_)
            hog = std::thread([this, cpu] {
                pinThisThread(cpu);
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~CpuHogs() {
        stop_ = true;
        for (auto& hog : hogs_)
            hog.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread hogs_[2];
};

// The CPUs this process may run on.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

// The floor under the press's latency: a press crosses two threads (the reader is woken by
// the report, then the executor by the reader), each the wake-up of a thread blocked on a
// condition variable. The median of 1000 such wake-ups of a thread on `cpu`, from this one.
double wakeUpMedianUs(int cpu) {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t asked = 0;
    bool stop = false;
    std::atomic<std::uint64_t> answered{0};
    std::atomic<std::int64_t> wokeAt{0};
    std::thread waiter([&] {
        pinThisThread(cpu);
        std::unique_lock lock(mutex);
        for (std::uint64_t seen = 0;;) {
            wake.wait(lock, [&] { return stop || asked != seen; });
            if (stop)
                return;
            seen = asked;
            wokeAt.store(Clock::now().time_since_epoch().count());
            answered.store(seen, std::memory_order_release);
        }
    });
    std::vector<double> us;
    for (std::uint64_t i = 1; i <= 1000; ++i) {
        const auto start = Clock::now();
        {
            std::lock_guard lock(mutex);
            asked = i;
        }
        wake.notify_all();
        while (answered.load(std::memory_order_acquire) != i)
            std::this_thread::yield();
        us.push_back(double(wokeAt.load() - start.time_since_epoch().count()) / 1000.0);
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
    waiter.join();
    return bench::percentile(us, 0.5);
}

} // namespace

// The kernel's preemption model, which bounds how late a woken real-time thread runs: the
// chosen model of a dynamic kernel where debugfs shows it ("none (voluntary) full"), else what
// the kernel's version string says.
std::string preemptionModel() {
    std::ifstream chosen("/sys/kernel/debug/sched/preempt");
    std::string models;
    if (std::getline(chosen, models) && !models.empty())
        return models + " (the chosen one in brackets)";
    struct utsname system {};
    if (::uname(&system) != 0)
        return "unknown";
    const std::string version = system.version;
    for (const char* model : {"PREEMPT_RT", "PREEMPT_DYNAMIC", "PREEMPT"})
        if (version.find(model) != std::string::npos)
            return std::string(model) + " (" + version + "; the model chosen at boot is in " +
                   "debugfs, not mounted here)";
    return "no forced preemption (" + version + ")";
}

int main() {
    bench::BenchHome home;
    std::ostringstream discard;
    PrintedDesktopSettings desktop(discard);
    auto& config = home.settings.config;
    config.buttonFunction[3] = 24; // device button 5: volume up
    config.buttonFunction[4] = 41; // device button 4: user macro 0
    auto& macro = home.settings.macros.userMacros[0];
    macro.eventCount = 100;
    macro.mode = macro::MACRO_ONCE;
    if (Status saved = device::PushSettings(home.settings, home.paths, home.device, desktop).saved;
        !saved) {
        std::fprintf(stderr, "host_buttons_bench: %s\n", saved.error().message.c_str());
        return 1;
    }
    // The executor is pinned to one CPU as it starts, so that the hogs share it on any machine;
    // this thread, which waits for it by spinning, to another where there is one.
    const std::vector<int> cpus = allowedCpus();
    const int executorCpu = cpus.front();
    pinThisThread(cpus.back());
    ScheduledLine scheduled;
    device::HostButtons buttons(
        home.settings, home.device,
        {.launch = {}, .dpiLevelReported = {}, .scheduled = [&](const std::string& line) {
             pinThisThread(executorCpu);
             scheduled.set(line);
         }});
    buttons.start();

    // Latency: press reports of the media-key button, whose whole action is its one report, so
    // the action's end is when that report has been sent.
    const std::uint8_t press[] = {0x06, 0xF5, 0x01, 0, 0, 0, 0, 0};
    std::vector<double> latencyUs;
    std::uint32_t actions = 0;
    for (int i = 0; i < 1000; ++i) {
        const auto start = Clock::now();
        home.mouse.injectInputReport(press);
        waitIdle(buttons, ++actions);
        latencyUs.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("event report to its action's report sent: median %.1f us, p99 %.1f us "
                "(1000 presses)\n",
                bench::percentile(latencyUs, 0.5), bench::percentile(latencyUs, 0.99));
    // What bounds it from below: the executor waits on another CPU than the thread that
    // injects, so each press needs at least one wake-up across CPUs.
    const double sameCpu = wakeUpMedianUs(cpus.back());
    const double otherCpu = wakeUpMedianUs(executorCpu);
    std::printf("a thread's wake-up from a condition variable: median %.1f us on the waker's CPU, "
                "%.1f us on another CPU\n",
                sameCpu, otherCpu);

    std::printf("kernel preemption: %s\n", preemptionModel().c_str());
    std::printf("100-event macro, 15 ms pauses, idle: %s\n",
                macroTiming(home, buttons, actions, 1).c_str());
    std::printf("%s\n", scheduled.take().c_str());
    {
        const CpuHogs hogs(executorCpu);
        std::printf("100-event macro, 15 ms pauses, two CPU hogs on the executor's CPU %d: %s\n",
                    executorCpu, macroTiming(home, buttons, actions, 3).c_str());
    }

    std::printf("idle wake-ups per second, connected: %.1f\n", wakeupsPerSecond(10s));
    home.mouse.unplug();
    home.device.link.processNotifications();
    std::printf("idle wake-ups per second, mouse unplugged: %.1f\n", wakeupsPerSecond(10s));
    buttons.stop();

    // The same two threads as 2 ms polling loops.
    std::atomic<bool> stop{false};
    std::thread a([&] {
        while (!stop)
            std::this_thread::sleep_for(2ms);
    });
    std::thread b([&] {
        while (!stop)
            std::this_thread::sleep_for(2ms);
    });
    std::printf("idle wake-ups per second, two 2 ms polling loops: %.1f\n", wakeupsPerSecond(10s));
    stop = true;
    a.join();
    b.join();
    return 0;
}
