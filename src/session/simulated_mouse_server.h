#pragma once

#include "device/host_buttons.h"
#include "platform/result.h"
#include "platform/unique_fd.h"
#include "session/simulated_input.h"
#include "simulator/simulated_mouse.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zantor::session {

// One simulated mouse per home: the program that carries out its buttons (the window or listen,
// with --simulate) serves it, and the --simulate press and inject of other programs of the same
// home play their inputs on it instead of on a mouse of their own. It is reached through a
// socket in the user's private runtime folder named after the home (mode 0600); a socket left by
// a program that ended is replaced by the next one to serve.
//
// Where the simulated mouse of `home` is reached.
Result<std::string> simulatedMouseAddress(const std::string& home);

// Serves the mouse on a thread of its own: each connection sends its inputs as
// formatSimulatedInput() writes them, then gets "done" once they were played and the actions
// they started have ended. The destructor ends the thread, an input being played included.
class SimulatedMouseServer {
public:
    // Whether the program has sent the mouse what it was sending (the push at its start, a
    // switch): inputs wait for it, at most kSettleWait, as a user's press comes after it.
    using Settled = std::function<bool()>;
    static constexpr std::chrono::seconds kSettleWait{5};
    // An error when another program serves this home already (EADDRINUSE) or the socket cannot
    // be made.
    static Result<std::unique_ptr<SimulatedMouseServer>> start(const std::string& home,
                                                               simulator::SimulatedMouse& mouse,
                                                               const device::HostButtons& buttons,
                                                               Settled settled);
    ~SimulatedMouseServer();
    SimulatedMouseServer(const SimulatedMouseServer&) = delete;
    SimulatedMouseServer& operator=(const SimulatedMouseServer&) = delete;

private:
    SimulatedMouseServer(std::string address, UniqueFd listening, UniqueFd wake,
                         simulator::SimulatedMouse& mouse, const device::HostButtons& buttons,
                         Settled settled);
    void run();
    void serve(UniqueFd connection);

    std::string address_;
    UniqueFd listening_;
    UniqueFd wake_;
    simulator::SimulatedMouse& mouse_;
    const device::HostButtons& buttons_;
    Settled settled_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Plays `inputs` on the simulated mouse a running program of `home` serves, and waits until
// their actions have ended; false when no program serves it (none runs, or the one that did
// ended), so the caller plays them on a mouse of its own.
Result<bool> playOnServedMouse(const std::string& home, const std::vector<SimulatedInput>& inputs);

} // namespace zantor::session
