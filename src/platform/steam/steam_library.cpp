/*
 * Builds the list of installed Steam games from each root's files. readSteamLibrary reads each
 * root and every folder its libraryfolders.vdf lists, each only once by canonical path. readFolder
 * collects the appmanifest_*.acf names under steamapps, sorts them and passes each to
 * readManifest, which adds a game unless it is a tool. A file that cannot be read or parsed adds a
 * line to library.problems instead of stopping the read. Last, repeated app ids are dropped,
 * keeping the first found, and games are ordered by folded name.
 */
#include "platform/steam/steam_library.h"

#include "platform/read_all.h"
#include "platform/steam/vdf_reader.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace zantor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kManifestPrefix = "appmanifest_";
constexpr std::string_view kManifestSuffix = ".acf";
constexpr std::size_t kMaxAppIdDigits = 20;
// A library folder with more manifests than this is not read past it.
constexpr std::size_t kMaxManifestsPerFolder = 20'000;
// Read in this order, so when a game lies under two roots, the earlier root's entry is the one
// kept.
constexpr std::array<std::string_view, 4> kRootsUnderHome = {
    ".local/share/Steam", ".steam/steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    ".var/app/com.valvesoftware.Steam/data/Steam"};
// Names of what Steam installs for running games, not games.
constexpr std::array<std::string_view, 3> kToolPrefixes = {"Proton ", "Steam Linux Runtime",
                                                           "Steamworks Common Redistributables"};

bool isDigits(std::string_view text) {
    // Only ASCII 0 to 9 count, and empty text is refused.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isTool(std::string_view name) {
    // A prefix match: "Proton 8.0" and "Proton Experimental" are tools, while "Protonic" is not,
    // since the prefix ends in a space.
    return std::any_of(kToolPrefixes.begin(), kToolPrefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// The folders libraryfolders.vdf lists: "N" { "path" "…" } now, "N" "…" in older files.
std::vector<std::string> listedFolders(const std::string& file, SteamLibrary& library) {
    std::vector<std::string> folders;
    auto text = readRegularFile(file, kMaxLibraryFoldersBytes);
    if (!text) {
        // A missing file is normal for a root with no other libraries and is not reported; any
        // other failure is.
        if (text.error().code != ENOENT)
            library.problems.push_back(text.error().message);
        return folders;
    }
    auto document = parseVdf(*text);
    if (!document) {
        library.problems.push_back(file + ": " + document.error().message + "; not read");
        return folders;
    }
    const VdfNode* top = document->child("libraryfolders");
    if (!top || !top->section) {
        library.problems.push_back(file + ": no libraryfolders section; not read");
        return folders;
    }
    for (const VdfNode& entry : top->children) {
        if (!isDigits(entry.key)) // other keys are Steam's notes
            continue;
        // The newer form nests a section with a "path" key; the older one gives the path as the
        // entry's own value.
        const std::string_view path = entry.section ? entry.valueOf("path") : entry.value;
        if (!path.empty())
            folders.emplace_back(path);
    }
    return folders;
}

void readManifest(const std::string& file, SteamLibrary& library) {
    auto text = readRegularFile(file, kMaxSteamManifestBytes);
    if (!text) {
        library.problems.push_back(text.error().message);
        return;
    }
    auto document = parseVdf(*text);
    if (!document) {
        library.problems.push_back(file + ": " + document.error().message + "; not read");
        return;
    }
    const VdfNode* state = document->child("AppState");
    const std::string_view appId = state ? state->valueOf("appid") : std::string_view();
    const std::string_view name = state ? state->valueOf("name") : std::string_view();
    // Both are needed: an all-zero id, an overlong id or a missing name refuses the manifest.
    if (!isSteamAppId(appId) || name.empty()) {
        library.problems.push_back(file + ": no app id or name; not read");
        return;
    }
    if (!isTool(name))
        library.games.push_back(SteamGame{std::string(appId), std::string(name)});
}

void readFolder(const fs::path& folder, SteamLibrary& library) {
    std::error_code error;
    std::vector<std::string> manifests;
    // The error_code overloads end the loop without throwing; a missing or unreadable steamapps
    // folder reads nothing.
    for (fs::directory_iterator it(folder / "steamapps", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kManifestPrefix) && name.ends_with(kManifestSuffix))
            manifests.push_back(it->path().string());
        if (manifests.size() >= kMaxManifestsPerFolder) {
            library.problems.push_back(folder.string() + ": more than " +
                                       std::to_string(kMaxManifestsPerFolder) +
                                       " app manifests; the rest not read");
            break;
        }
    }
    // The directory gives names in no set order; sorting makes the order games are found, and so
    // which repeated app id survives, the same on every run.
    std::sort(manifests.begin(), manifests.end());
    for (const std::string& manifest : manifests)
        readManifest(manifest, library);
}

} // namespace

bool isSteamAppId(std::string_view text) {
    // npos from find_first_not_of('0') means every digit is zero: "0" and "000" are refused,
    // "0440" is accepted.
    return text.size() <= kMaxAppIdDigits && isDigits(text) &&
           text.find_first_not_of('0') != std::string_view::npos;
}

const SteamGame* SteamLibrary::byName(std::string_view name) const {
    const auto it = std::find_if(games.begin(), games.end(), [&](const SteamGame& game) {
        return namesEqual(game.name, name);
    });
    // The pointer is into games and stays valid only while that vector is unchanged.
    return it == games.end() ? nullptr : &*it;
}

const SteamGame* SteamLibrary::byAppId(std::string_view appId) const {
    const auto it = std::find_if(games.begin(), games.end(),
                                 [&](const SteamGame& game) { return game.appId == appId; });
    return it == games.end() ? nullptr : &*it;
}

std::vector<std::string> steamRoots(const std::string& home) {
    std::vector<std::string> roots;
    for (const std::string_view under : kRootsUnderHome)
        roots.push_back(home + "/" + std::string(under));
    return roots;
}

SteamLibrary readSteamLibrary(const std::vector<std::string>& roots) {
    SteamLibrary library;
    std::set<fs::path> read;
    auto readOnce = [&](const fs::path& folder) {
        std::error_code error;
        // canonical resolves links and requires the folder to exist; a folder it cannot resolve is
        // skipped without a problem noted. insert's second is false on a repeat visit.
        const fs::path real = fs::canonical(folder, error);
        if (!error && read.insert(real).second)
            readFolder(real, library);
    };
    for (const std::string& root : roots) {
        std::error_code error;
        // A root that is not a folder, where Steam is not installed that way, is skipped silently.
        if (!fs::is_directory(root, error))
            continue;
        readOnce(root);
        for (const std::string& folder :
             listedFolders(root + "/steamapps/libraryfolders.vdf", library))
            readOnce(folder);
    }
    // Each game once, the first found kept; listed by name.
    std::set<std::string> seen;
    // Games are still in found order here, so the set keeps the first of each app id.
    std::erase_if(library.games,
                  [&](const SteamGame& game) { return !seen.insert(game.appId).second; });
    // stable_sort keeps found order among names that fold alike.
    std::stable_sort(library.games.begin(), library.games.end(),
                     [](const SteamGame& a, const SteamGame& b) {
                         return foldedName(a.name) < foldedName(b.name);
                     });
    return library;
}

SteamLibrary readUserSteamLibrary() {
    const char* home = std::getenv("HOME");
    // An empty $HOME counts as absent, so no roots directly under "/" are tried.
    if (!home || !*home)
        return {};
    return readSteamLibrary(steamRoots(home));
}

} // namespace zantor
