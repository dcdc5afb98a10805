// Any text as every skin layout file: the whole loader of both languages, function names
// included, must fill the layout without reading past what it was given.
#include "fuzz_home.h"
#include "skin/function_names.h"
#include "skin/skin_files.h"
#include "skin/skin_loader.h"

#include <filesystem>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AppPaths paths{fuzz::fuzzHome()};
    for (int language : {0, 1})
        for (auto file : {skin::LayoutFile::Main, skin::LayoutFile::Advance,
                          skin::LayoutFile::Color, skin::LayoutFile::Warning}) {
            const std::string path = skin::layoutFilePath(paths, file, language);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            fuzz::writeBytes(path, fuzz::textOf(data, size));
        }
    for (int language : {0, 1}) {
        profile::ProfileStore store;
        skin::SkinLayout layout;
        const Status loaded = skin::loadSkinLayouts(layout, store, paths, language);
        (void)loaded.ok(); // any text is a layout; only a crash or a hang is a fault
        const auto names = skin::loadFunctionNames(store, paths, language);
        (void)names.ok();
    }
    return 0;
}
