/*
 * Makes the calling thread SCHED_RR, asking the kernel directly first and rtkit on the system bus
 * only when the kernel refuses, and records which of the three grantors allowed it. The soft
 * RLIMIT_RTPRIO read beforehand decides how a kernel success is attributed and whether a lower
 * priority is tried. describe turns the result into a line for the log.
 */
#include "platform/process/realtime_thread.h"

#include "platform/process/rtkit_client.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zantor {
namespace {

struct GrantorName {
    RealtimeGrantor by;
    const char* name;
};
// describe looks names up here; a grantor without an entry shows as "?".
constexpr std::array<GrantorName, 3> kGrantorNames{{
    {RealtimeGrantor::ResourceLimit, "RLIMIT_RTPRIO"},
    {RealtimeGrantor::Privilege, "CAP_SYS_NICE"},
    {RealtimeGrantor::Rtkit, "rtkit"},
}};

// Reset on fork: a thread or program this thread starts does not inherit the policy.
int setRoundRobin(int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return ::pthread_setschedparam(::pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param);
}

} // namespace

std::string describe(const RealtimeGrant& grant) {
    std::string by = "?";
    for (const auto& [grantor, name] : kGrantorNames)
        if (grantor == grant.by)
            by = name;
    return "SCHED_RR " + std::to_string(grant.priority) + ", by " + by;
}

Result<RealtimeGrant> makeThreadRealtime(int priority, std::chrono::milliseconds busDeadline) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTPRIO, &limit) != 0)
        limit.rlim_cur = 0;
    const rlim_t allowed = limit.rlim_cur;
    int error = setRoundRobin(priority);
    // With the soft limit at or above the priority, the limit explains the success; otherwise the
    // kernel allowed it on the privilege. A failed getrlimit counts as limit 0, so success is then
    // put down to the privilege.
    if (error == 0)
        return RealtimeGrant{priority, allowed >= rlim_t(priority) ? RealtimeGrantor::ResourceLimit
                                                                   : RealtimeGrantor::Privilege};
    // A limit below the priority asked for still allows its own.
    if (error == EPERM && allowed > 0 && allowed < rlim_t(priority) &&
        (error = setRoundRobin(int(allowed))) == 0)
        return RealtimeGrant{int(allowed), RealtimeGrantor::ResourceLimit};

    // Kept so that a failing rtkit reports both refusals; the error code returned stays the
    // kernel's.
    const std::string refused = "SCHED_RR " + std::to_string(priority) + ": " +
                                std::strerror(error) + " (RLIMIT_RTPRIO " +
                                std::to_string(allowed) + ")";
    const auto rtkit =
        askRtkitForRealtime(::gettid(), priority, std::chrono::steady_clock::now() + busDeadline);
    if (!rtkit)
        return Error{error, refused + "; rtkit: " + rtkit.error().message};
    return RealtimeGrant{*rtkit, RealtimeGrantor::Rtkit};
}

} // namespace zantor
