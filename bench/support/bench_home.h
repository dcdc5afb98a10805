#pragma once
// A fresh home folder for a benchmark: the shipped skin and macro files, as an installation has.
#include <filesystem>
#include <string>

namespace zantor::bench {

inline void copyShippedFiles(const std::filesystem::path& resources,
                             const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    fs::copy(resources / "skins", home / "skins", fs::copy_options::recursive);
    for (const char* file : {"Macro_EN.dat", "Macro_CN.dat", "constMacro.dat"})
        fs::copy_file(resources / file, home / file);
}

} // namespace zantor::bench
