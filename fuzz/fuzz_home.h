#pragma once

// A private folder for the fuzz targets that read real files, made once per process and removed
// when it ends. A run that crashed or was interrupted (libFuzzer leaves by _Exit then) leaves its
// folder; the next run removes the folders of processes that are gone.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace zantor::fuzz {

inline constexpr std::string_view kFuzzHomePrefix = "zantor-fuzz-";

inline void removeFoldersOfEndedRuns() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFuzzHomePrefix))
            continue;
        const long pid = std::atol(name.c_str() + kFuzzHomePrefix.size());
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

inline const std::string& fuzzHome() {
    static const std::string home = [] {
        removeFoldersOfEndedRuns();
        std::string pattern =
            "/tmp/" + std::string(kFuzzHomePrefix) + std::to_string(::getpid()) + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code error;
                   std::filesystem::remove_all(home, error);
               }) == 0;
    }();
    (void)removedAtExit;
    return home;
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace zantor::fuzz
