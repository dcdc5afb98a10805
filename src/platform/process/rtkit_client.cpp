/*
 * Has rtkit make a thread real-time over a private system-bus connection. askRtkitForRealtime
 * opens and registers the connection, reads MaxRealtimePriority and then RTTimeUSecMax, and lowers
 * RLIMIT_RTTIME before it sends MakeThreadRealtime, so any refusal or bus failure stops it before
 * the thread is touched. All of its calls share one steady-clock deadline, each given the
 * milliseconds still left, and errors carry the text gathered in `why`.
 */
#include "platform/process/rtkit_client.h"

#include "platform/desktop/bus/session_bus.h"

#include <dbus/dbus.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace zantor {
namespace {

constexpr char kRtkitName[] = "org.freedesktop.RealtimeKit1";
constexpr char kRtkitPath[] = "/org/freedesktop/RealtimeKit1";
// Used only when DBUS_SYSTEM_BUS_ADDRESS is unset or empty.
constexpr char kDefaultSystemBus[] = "unix:path=/run/dbus/system_bus_socket";
// What a real-time thread of ours may run without blocking before the kernel ends the process:
// the executor blocks between reports, so only a thread gone wrong comes near it.
constexpr rlim_t kRealtimeCpuLimitUs = 200'000;

using SteadyTime = std::chrono::steady_clock::time_point;

// At least 1 ms: libdbus takes 0 and below for its 25 s default.
int millisecondsUntil(SteadyTime deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline 0.3 ms away rounds up to 1; one already 40 ms past gives -40, clamped to 1, so a
    // late call fails almost at once.
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

// A private connection to the system bus, registered by a Hello that ends by the deadline
// (dbus_bus_register waits for its reply up to 25 s).
BusConnection openSystemBus(SteadyTime deadline, std::string& why) {
    static std::once_flag threads;
    std::call_once(threads, [] { dbus_threads_init_default(); });
    const char* set = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string address = set && *set ? set : kDefaultSystemBus;
    BusError error;
    BusConnection connection(dbus_connection_open_private(address.c_str(), error.get()));
    if (!connection) {
        why = "system bus " + address + ": " + error.message();
        return nullptr;
    }
    // Losing the bus must end only this call, never the process.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    const BusMessage hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                        DBUS_INTERFACE_DBUS, "Hello"));
    if (!hello) {
        why = "out of memory";
        return nullptr;
    }
    // The reply's only argument is the unique name the bus assigned; recording it with
    // dbus_bus_set_unique_name marks the connection as registered for the calls that follow.
    const BusMessage reply =
        callAndWait(connection.get(), hello.get(), millisecondsUntil(deadline), why);
    const char* name = nullptr;
    if (!reply ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
        !dbus_bus_set_unique_name(connection.get(), name)) {
        why = "system bus " + address + ": " + (why.empty() ? "no name given" : why);
        return nullptr;
    }
    return connection;
}

// An integer property of rtkit; nullopt with why when it cannot be read.
std::optional<std::int64_t> rtkitProperty(DBusConnection* c, const char* property,
                                          SteadyTime deadline, std::string& why) {
    const BusMessage call(dbus_message_new_method_call(kRtkitName, kRtkitPath,
                                                       "org.freedesktop.DBus.Properties", "Get"));
    const char* interface = kRtkitName;
    if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface,
                                           DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID)) {
        why = "out of memory";
        return std::nullopt;
    }
    const BusMessage reply = callAndWait(c, call.get(), millisecondsUntil(deadline), why);
    if (!reply)
        return std::nullopt;
    // Get wraps the value in a variant; 32- and 64-bit integers are both accepted and widened to
    // int64, and any other type is refused.
    DBusMessageIter args, variant;
    if (!dbus_message_iter_init(reply.get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT) {
        why = std::string(property) + " is not a variant";
        return std::nullopt;
    }
    dbus_message_iter_recurse(&args, &variant);
    switch (dbus_message_iter_get_arg_type(&variant)) {
    case DBUS_TYPE_INT32: {
        dbus_int32_t value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        return value;
    }
    case DBUS_TYPE_INT64: {
        dbus_int64_t value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        return value;
    }
    default:
        why = std::string(property) + " is not an integer";
        return std::nullopt;
    }
}

// The process's RLIMIT_RTTIME, soft and hard, at most `limitUs`; never raised.
Status boundRealtimeCpu(rlim_t limitUs) {
    rlimit now{};
    if (::getrlimit(RLIMIT_RTTIME, &now) != 0)
        return Error{errno, std::string("RLIMIT_RTTIME: ") + std::strerror(errno)};
    // For example, hard 1 s and soft unlimited with a limit of 200 ms give 200 ms for both; a hard
    // limit of 100 ms stays 100 ms.
    const rlim_t bound = std::min(now.rlim_max, limitUs);
    const rlimit lowered{std::min(now.rlim_cur, bound), bound};
    if (::setrlimit(RLIMIT_RTTIME, &lowered) != 0)
        return Error{errno, std::string("RLIMIT_RTTIME: ") + std::strerror(errno)};
    return Ok{};
}

} // namespace

Result<int> askRtkitForRealtime(pid_t tid, int priority, SteadyTime deadline) {
    std::string why;
    const BusConnection bus = openSystemBus(deadline, why);
    if (!bus)
        return Error{ECONNREFUSED, why};
    const auto most = rtkitProperty(bus.get(), "MaxRealtimePriority", deadline, why);
    // RTTimeUSecMax is read only after the first read succeeded, so `why` keeps the first failure.
    const auto cpuUs =
        most ? rtkitProperty(bus.get(), "RTTimeUSecMax", deadline, why) : std::nullopt;
    if (!most || !cpuUs)
        return Error{EPERM, why};
    // A maximum of zero or below means rtkit grants nothing, so neither the rlimit change nor the
    // grant call is made.
    if (*most < 1 || *cpuUs < 1)
        return Error{EPERM, "real-time threads are not granted (MaxRealtimePriority " +
                                std::to_string(*most) + ", RTTimeUSecMax " +
                                std::to_string(*cpuUs) + ")"};
    // The smaller of this process's 200 ms ceiling and rtkit's maximum: RTTimeUSecMax 500000 gives
    // 200000, and 100000 gives 100000. The limit stays lowered even if the grant below fails.
    if (Status bounded = boundRealtimeCpu(std::min(kRealtimeCpuLimitUs, rlim_t(*cpuUs))); !bounded)
        return bounded.error();

    const dbus_uint64_t thread = static_cast<dbus_uint64_t>(tid);
    // The priority asked for is capped at rtkit's maximum: asking for 50 when MaxRealtimePriority
    // is 20 sends and returns 20.
    const dbus_uint32_t granted =
        static_cast<dbus_uint32_t>(std::min<std::int64_t>(priority, *most));
    const BusMessage call(
        dbus_message_new_method_call(kRtkitName, kRtkitPath, kRtkitName, "MakeThreadRealtime"));
    if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32,
                                           &granted, DBUS_TYPE_INVALID))
        return Error{ENOMEM, "out of memory"};
    // Only success matters: the reply is dropped, and the capped priority is reported as the one
    // granted.
    if (!callAndWait(bus.get(), call.get(), millisecondsUntil(deadline), why))
        return Error{EPERM, why};
    return int(granted);
}

} // namespace zantor
