/*
 * Drops the capabilities that override file modes from the thread's effective set through raw
 * capget and capset, and the destructor restores the saved effective word.
 */
#include "support/file_modes_hold.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zantor::test {
namespace {

// Both bits lie below 32, so data[0], the low word, holds them.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2]) {
    // Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileModesHold::FileModesHold() {
    __user_cap_data_struct data[2]{};
    // When neither bit is effective, or capget fails, nothing changes and the destructor does
    // nothing.
    if (!capabilities(data) || (data[0].effective & kOverrides) == 0)
        return;
    effective_ = data[0].effective;
    data[0].effective &= ~kOverrides;
    changed_ = setCapabilities(data);
}

FileModesHold::~FileModesHold() {
    __user_cap_data_struct data[2]{};
    if (!changed_ || !capabilities(data))
        return;
    data[0].effective = effective_; // still permitted: only the effective set was changed
    if (!setCapabilities(data))
        ADD_FAILURE() << "the capabilities dropped for a test could not be given back";
}

} // namespace zantor::test
