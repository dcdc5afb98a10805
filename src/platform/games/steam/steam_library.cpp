/*
 * Lists Steam's installed games. The roots under the home folder are tried in order, and only
 * those LibraryReading has not visited yet are kept. Each kept root, and every folder its
 * libraryfolders.vdf names, is a library folder. Each distinct library folder's steamapps listing
 * is then scanned for appmanifest_*.acf files. Each manifest is parsed as VDF and added as an
 * InstalledGame unless it names a Steam tool. LibraryReading supplies the file contents, takes the
 * problem reports and remembers what was visited; all folder lists are gathered before any
 * manifest is read.
 */
#include "platform/games/steam/steam_library.h"

#include "platform/games/steam/vdf_reader.h"

#include <algorithm>
#include <array>

namespace zantor {
namespace {

constexpr std::string_view kSource = "steam";
constexpr std::string_view kManifestPrefix = "appmanifest_";
constexpr std::string_view kManifestSuffix = ".acf";
// The longest id accepted, so a run of digits of any length is not taken as an id.
constexpr std::size_t kMaxAppIdDigits = 20;
constexpr std::array<std::string_view, 4> kRootsUnderHome = {
    ".local/share/Steam", ".steam/steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    ".var/app/com.valvesoftware.Steam/data/Steam"};
// Names of what Steam installs for running games, not games.
constexpr std::array<std::string_view, 3> kToolPrefixes = {"Proton ", "Steam Linux Runtime",
                                                           "Steamworks Common Redistributables"};

// Only ASCII digits count; an empty text is false, so a missing key never passes as an id.
bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A case-sensitive prefix match: "Proton 8.0" matches because of the trailing space in "Proton ",
// but a game named "Protonix" does not.
bool isTool(std::string_view name) {
    return std::any_of(kToolPrefixes.begin(), kToolPrefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

std::optional<VdfNode> readVdf(const std::string& file, std::size_t maxBytes,
                               LibraryReading& reading) {
    // Hands parseVdf to readParsed, which yields the parsed tree or nothing.
    return reading.readParsed(file, maxBytes, parseVdf);
}

// The folders libraryfolders.vdf lists: "N" { "path" "…" } now, "N" "…" in older files.
std::vector<std::string> listedFolders(const std::string& file, LibraryReading& reading) {
    std::vector<std::string> folders;
    // A list that cannot be read or parsed adds no folders; the root itself is still kept by the
    // caller.
    const auto document = readVdf(file, kMaxLibraryFoldersBytes, reading);
    if (!document)
        return folders;
    const VdfNode* top = document->child("libraryfolders");
    if (!top || !top->section) {
        reading.problem(file, file + ": no libraryfolders section; not read");
        return folders;
    }
    for (const VdfNode& entry : top->children) {
        if (!isDigits(entry.key)) // other keys are Steam's notes
            continue;
        const std::string_view path = entry.section ? entry.valueOf("path") : entry.value;
        // A section without "path", or an empty value, names no folder and is dropped.
        if (!path.empty())
            folders.emplace_back(path);
    }
    return folders;
}

void readManifest(const std::string& folder, const std::string& file, LibraryReading& reading) {
    const auto document = readVdf(file, kMaxSteamManifestBytes, reading);
    if (!document)
        return;
    const VdfNode* state = document->child("AppState");
    // Without AppState both values are empty and fail the check below, so state is never null
    // where it is used after it.
    const std::string_view appId = state ? state->valueOf("appid") : std::string_view();
    const std::string_view name = state ? state->valueOf("name") : std::string_view();
    if (!isSteamAppId(appId) || name.empty()) {
        reading.problem(file, file + ": no app id or name; not read");
        return;
    }
    // Tools are skipped silently, not reported as problems.
    if (isTool(name))
        return;
    const std::string_view installDir = state->valueOf("installdir");
    // A name that leaves common/ gives no folder.
    const bool plainDir = !installDir.empty() && installDir.find('/') == std::string_view::npos &&
                          installDir != "." && installDir != "..";
    // Source, id, name and folder; the two trailing fields stay empty. For example, folder
    // /mnt/games with installdir "Portal" gives /mnt/games/steamapps/common/Portal, while "../x"
    // contains '/' and gives no folder.
    reading.add(InstalledGame{std::string(kSource),
                              std::string(appId),
                              std::string(name),
                              plainDir ? folder + "/steamapps/common/" + std::string(installDir)
                                       : std::string(),
                              {},
                              {}});
}

void readFolder(const std::string& folder, LibraryReading& reading) {
    for (const std::string& file :
         reading.folderEntries(folder + "/steamapps", kMaxSteamAppsEntries)) {
        // For a name with no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole string
        // is used.
        const std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
        // firstVisit is asked only for manifest names, so a manifest reached through two linked
        // folders is read once and other files are never marked.
        if (name.starts_with(kManifestPrefix) && name.ends_with(kManifestSuffix) &&
            reading.firstVisit(file))
            readManifest(folder, file, reading);
    }
}

} // namespace

// "440" passes; "0", "000", "" and any run of more than 20 digits fail.
bool isSteamAppId(std::string_view text) {
    return text.size() <= kMaxAppIdDigits && isDigits(text) &&
           text.find_first_not_of('0') != std::string_view::npos;
}

// One path for each entry of kRootsUnderHome, in that order; for example, home "/home/u" gives
// "/home/u/.local/share/Steam" first.
std::vector<std::string> steamRoots(const std::string& home) {
    std::vector<std::string> roots;
    for (const std::string_view under : kRootsUnderHome)
        roots.push_back(home + "/" + std::string(under));
    return roots;
}

void readSteamGames(LibraryReading& reading) {
    std::vector<std::string> folders;
    for (const std::string& root : steamRoots(reading.home())) {
        // A root linked to another is the same root: its list is read once.
        if (!reading.firstVisit(root))
            continue;
        // The root is a library folder even when it has no readable list.
        folders.push_back(root);
        for (std::string& folder : listedFolders(root + "/steamapps/libraryfolders.vdf", reading))
            folders.push_back(std::move(folder));
    }
    // Folders already read, by their exact text: two roots that list the same library both push
    // it, and the second copy is skipped.
    std::vector<std::string> read;
    for (const std::string& folder : folders) {
        // Roots were visited above; other folders are read once by their real path.
        if (std::find(read.begin(), read.end(), folder) != read.end())
            continue;
        read.push_back(folder);
        readFolder(folder, reading);
    }
}

} // namespace zantor
