/*
 * Sets up a throwaway home for the device benchmarks: a fresh temporary folder, a profile store,
 * settings with every user macro filled to 254 events, and a simulated mouse placed behind a
 * DeviceContext and scanned at construction. The destructor deletes the folder. percentile picks
 * one value out of a sorted copy of its samples.
 */
#pragma once

// A throw-away home with full macro tables and the simulated mouse, for the device benchmarks.
#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "platform/message/user_messages.h"
#include "platform/profile/profile_store.h"
#include "protocol/clock.h"
#include "simulator/simulated_mouse.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zantor::bench {

// mkdtemp fills in the XXXXXX in place and creates the folder; if that fails the process aborts,
// because every later path depends on this folder. The skins/config subfolder is created up front
// so the config file can be written into it.
inline std::string makeTempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zantor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    std::filesystem::create_directories(pattern + "/skins/config");
    return pattern;
}

// The members are built in the order they are declared, so paths, profiles and messages exist
// before settings uses them, and clock exists before device. The constructor body runs only after
// all of them are built.
struct BenchHome {
    explicit BenchHome(profile::ProfileStore::Options storeOptions = {}) : profiles(storeOptions) {
        settings.config.loadFactoryDefaults();
        for (auto& m : settings.macros.userMacros) {
            m.setName("Benchmark macro");
            m.eventCount = 254;
            for (std::size_t k = 0; k < 254; ++k) {
                m.events[k] = {std::uint8_t(4 + k % 26), std::uint8_t(1 + k % 2)};
                m.delays[k] = 15;
            }
        }
        settings.macros.userMacroCount = macro::MAX_USER_MACROS;
        (void)profiles.write(paths.configFile(), "Init", "CurConfig", "1");
        // The result of Scan is not checked here.
        device.link.Scan();
    }
    ~BenchHome() { std::filesystem::remove_all(paths.exeDir); }

    AppPaths paths{makeTempHome()};
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings{profiles, messages};
    protocol::SteadyClock clock;
    device::DeviceContext device{std::make_unique<simulator::SimulatedMouse>(clock), clock};
    // This static_cast is valid only because device was built with a SimulatedMouse backend in the
    // line above.
    simulator::SimulatedMouse& mouse = static_cast<simulator::SimulatedMouse&>(*device.backend);
};

// The index is floor(p × n), capped at n − 1. For example, with 1000 samples p = 0.99 gives index
// 990, and p = 1.0 is capped at 999, which is the maximum.
template <class T> T percentile(std::vector<T> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

} // namespace zantor::bench
