#pragma once

#include "platform/result.h"

#include <chrono>
#include <sys/types.h>

namespace zantor {

// Asks rtkit (org.freedesktop.RealtimeKit1 on the system bus, $DBUS_SYSTEM_BUS_ADDRESS when
// set) to make thread `tid` of this process SCHED_RR at `priority`, or at rtkit's largest
// priority when that is lower; returns the priority granted. rtkit grants only a process whose
// hard RLIMIT_RTTIME is within its own limit: this lowers the process's RLIMIT_RTTIME (soft
// and hard) to at most 200 ms first. Every bus call ends by `deadline`.
Result<int> askRtkitForRealtime(pid_t tid, int priority,
                                std::chrono::steady_clock::time_point deadline);

} // namespace zantor
