#pragma once

#include "platform/result.h"

#include <chrono>
#include <string>

namespace zantor {

// What let a thread run real-time: its RLIMIT_RTPRIO, the privilege (CAP_SYS_NICE) or rtkit.
enum class RealtimeGrantor { ResourceLimit, Privilege, Rtkit };

struct RealtimeGrant {
    int priority = 0;
    RealtimeGrantor by = RealtimeGrantor::ResourceLimit;
};

// "SCHED_RR 5, by RLIMIT_RTPRIO"
std::string describe(const RealtimeGrant& grant);

// Makes the calling thread SCHED_RR at `priority` (or the lower one its limit allows), reset
// on fork: the threads and programs it starts run at normal priority. Asked of the kernel
// first, then of rtkit on the system bus, whose calls all end within `busDeadline`. The error
// says why the thread stays as it was.
Result<RealtimeGrant> makeThreadRealtime(int priority, std::chrono::milliseconds busDeadline);

} // namespace zantor
