/*
 * Adds the programs listed in Bottles' bottle.yml files to a library reading. For each of the two
 * roots, readBottlesPrograms() lists the bottle folders, and readBottle() parses each one's file.
 * Each kept External_Programs entry becomes an InstalledGame, with the program's parent folder as
 * its folder and the bottle as its prefix. firstVisit() skips a root or bottle already seen in
 * this reading.
 */
#include "platform/games/bottles/bottles_library.h"

#include "platform/games/wine_path.h"
#include "platform/games/yaml_reader.h"

#include <array>
#include <filesystem>

namespace zantor {
namespace {

constexpr std::string_view kSource = "bottles";
constexpr std::array<std::string_view, 2> kRoots = {
    ".local/share/bottles/bottles", ".var/app/com.usebottles.bottles/data/bottles/bottles"};

void readBottle(const std::string& bottle, LibraryReading& reading) {
    const std::string file = bottle + "/bottle.yml";
    const auto document = reading.readParsed(file, kMaxBottleFileBytes, parseYaml);
    if (!document)
        return;
    std::string name(document->valueOf("Name"));
    // Without a Name, the bottle's folder name is used: .../bottles/Gaming gives Gaming.
    if (name.empty())
        name = std::filesystem::path(bottle).filename().string();
    const YamlNode* programs = document->child("External_Programs");
    if (!programs)
        return;
    for (const auto& [key, program] : programs->children) {
        const std::string_view title = program.valueOf("name");
        const std::string_view path = program.valueOf("path");
        if (title.empty() || path.empty() || program.valueOf("removed") == "true")
            continue;
        // Bottles may keep a program's path as Windows has it.
        const std::string exe = hostPathOf(path, bottle, reading.home());
        // The id joins bottle and title: bottle Gaming with program Foo gives Gaming/Foo.
        reading.add(InstalledGame{std::string(kSource), name + "/" + std::string(title),
                                  std::string(title),
                                  std::filesystem::path(exe).parent_path().string(), bottle, exe});
    }
}

} // namespace

void readBottlesPrograms(LibraryReading& reading) {
    for (const std::string_view under : kRoots) {
        const std::string root = reading.home() + "/" + std::string(under);
        if (!reading.firstVisit(root))
            continue;
        for (const std::string& bottle : reading.folderEntries(root, kMaxBottles))
            if (reading.firstVisit(bottle))
                readBottle(bottle, reading);
    }
}

} // namespace zantor
