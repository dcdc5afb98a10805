/*
 * Reads the installed games of three stores kept by one launcher, from JSON files under a native
 * and a sandboxed config root. forEachRoot reads each root whose real path exists and was not seen
 * before, noting every root for change stamps. The Epic reader also looks in an older sibling
 * folder and relies on firstVisit so that no file is read twice. Every store's entries go through
 * addGame. Files that fail to read, parse or hold the expected shape are reported once through
 * LibraryReading and skipped.
 */
#include "platform/games/heroic/heroic_library.h"

#include "platform/result.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <map>
#include <set>

namespace zantor {
namespace {

using nlohmann::json;

// Both paths are relative to the home folder; the second is the sandboxed installation's config
// folder.
constexpr std::array<std::string_view, 2> kRoots = {
    ".config/heroic", ".var/app/com.heroicgameslauncher.hgl/config/heroic"};

Result<json> parseJson(std::string_view text) {
    // With no callback and exceptions turned off, malformed text gives a discarded value instead
    // of throwing. That becomes an EINVAL Error, which readParsed reports.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded())
        return Error{EINVAL, "not JSON"};
    return document;
}

// A JSON file, or nothing (missing, or refused and reported).
std::optional<json> readJson(const std::string& file, LibraryReading& reading) {
    return reading.readParsed(file, kMaxHeroicFileBytes, parseJson);
}

// A value that is not an object, or a member that is missing or not a string, gives an empty
// string, which callers treat as absent.
std::string textOf(const json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON boolean true counts; the string "true" or the number 1 does not.
bool trueOf(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string folderName(const std::string& path) {
    std::string_view p = path;
    // Trailing slashes are dropped first, so "/g/Foo/" gives "Foo" and a text with no slash is
    // returned whole. A lone "/" gives an empty name, which addGame then rejects.
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    return std::string(p.substr(p.rfind('/') + 1));
}

// The Wine prefix Heroic runs a Windows game in.
std::string prefixOf(const std::string& root, const std::string& appName, LibraryReading& reading) {
    // An empty id, or one holding a slash or starting with a dot, is refused, so the id cannot
    // point outside GamesConfig; the game then has no prefix.
    if (appName.empty() || appName.find('/') != std::string::npos || appName.starts_with('.'))
        return {};
    const auto config = readJson(root + "/GamesConfig/" + appName + ".json", reading);
    // The config file holds an object keyed by the id itself. Its winePrefix is taken, and the
    // prefix is empty when any level is missing.
    return config && config->is_object() && config->contains(appName)
               ? textOf((*config)[appName], "winePrefix")
               : std::string();
}

bool isWindows(const std::string& platform) {
    // A game with no stated platform is taken as a Windows one.
    return platform.empty() || platform == "Windows" || platform == "windows" ||
           platform == "Win32";
}

void addGame(LibraryReading& reading, std::string_view source, const std::string& root,
             const std::string& id, std::string name, const std::string& folder,
             const std::string& platform, const std::string& executable) {
    // Entries without an id or an install folder are dropped. The name falls back to the folder's
    // last part, and a game with neither name is dropped as well.
    if (id.empty() || folder.empty())
        return;
    if (name.empty())
        name = folderName(folder);
    if (name.empty())
        return;
    // For folder /g/Foo, executable bin/foo gives /g/Foo/bin/foo. An absolute executable is kept
    // as it is, and none gives an empty string.
    const std::string exe = executable.empty()            ? std::string()
                            : executable.starts_with('/') ? executable
                                                          : folder + "/" + executable;
    // The prefix file is read only for Windows games, so native games never touch GamesConfig.
    reading.add(InstalledGame{std::string(source), id, std::move(name), folder,
                              isWindows(platform) ? prefixOf(root, id, reading) : std::string(),
                              exe});
}

// Titles by id of a store's library.json: an array of entries (or one under `list`), each with
// an id and a title, perhaps one level down.
std::map<std::string, std::string> titlesOf(const std::optional<json>& library, const char* list,
                                            const char* idKey, const char* nested) {
    std::map<std::string, std::string> titles;
    if (!library)
        return titles;
    const json* entries = &*library;
    // When `list` is given and present, the entries are under that member; otherwise the document
    // itself must be the array. Anything else gives no titles.
    if (list && library->is_object() && library->contains(list))
        entries = &(*library)[list];
    if (!entries->is_array())
        return titles;
    for (const json& entry : *entries) {
        const json* holder = &entry;
        if (nested && entry.is_object() && entry.contains(nested))
            holder = &entry[nested];
        // With `nested`, the title comes from that inner object, but the id always comes from the
        // entry itself.
        const std::string id = textOf(entry, idKey), title = textOf(*holder, "title");
        // emplace does not overwrite, so a repeated id keeps its first title.
        if (!id.empty() && !title.empty())
            titles.emplace(id, title);
    }
    return titles;
}

// A store's list of installed games: the file's array, or the one under `list`.
std::optional<json> installedList(const std::string& file, const char* list,
                                  LibraryReading& reading) {
    auto installed = readJson(file, reading);
    if (!installed)
        return std::nullopt;
    // When `list` is given but is missing, or the document is not an object, the result is a null
    // value. That fails the array test below and is reported.
    if (list)
        installed =
            installed->is_object() && installed->contains(list) ? (*installed)[list] : json();
    if (!installed->is_array()) {
        reading.problem(file, file + ": no list of installed games; not read");
        return std::nullopt;
    }
    return installed;
}

// Each of Heroic's folders once (the stores share them, so the visits are counted here).
template <class Read> void forEachRoot(LibraryReading& reading, Read read) {
    // Roots are compared by real path, so a root linked to the other is read once. A missing root
    // is still noted, so its creation later shows as a change.
    std::set<std::string> seen;
    for (const std::string_view under : kRoots) {
        const std::string root = reading.home() + "/" + std::string(under);
        reading.note(root);
        if (const std::string real = LibraryReading::realPathOf(root);
            !real.empty() && seen.insert(real).second)
            read(root);
    }
}

void readLegendary(const std::string& file, const std::string& root, LibraryReading& reading) {
    // firstVisit is shared by both passes of readEpicGames, so a file reached from two roots is
    // read once, and a missing file is not read at all.
    if (!reading.firstVisit(file))
        return;
    const auto installed = readJson(file, reading);
    if (!installed)
        return;
    // The file is an object keyed by app id, and each value describes one game.
    if (!installed->is_object()) {
        reading.problem(file, file + ": no object of games; not read");
        return;
    }
    for (const auto& [appName, game] : installed->items()) {
        if (!game.is_object() || trueOf(game, "is_dlc"))
            continue;
        addGame(reading, "epic", root, appName, textOf(game, "title"), textOf(game, "install_path"),
                textOf(game, "platform"), textOf(game, "executable"));
    }
}

} // namespace

void readEpicGames(LibraryReading& reading) {
    forEachRoot(reading, [&](const std::string& root) {
        readLegendary(root + "/legendaryConfig/legendary/installed.json", root, reading);
    });
    // Heroic before it kept its own copy of legendary used legendary's folder beside its own.
    for (const std::string_view under : kRoots) {
        // This pass does not go through forEachRoot. Each root's parent is used, so
        // home/.config/heroic leads to home/.config/legendary/installed.json.
        const std::string root = reading.home() + "/" + std::string(under);
        readLegendary(root.substr(0, root.rfind('/')) + "/legendary/installed.json", root, reading);
    }
}

void readGogGames(LibraryReading& reading) {
    forEachRoot(reading, [&](const std::string& root) {
        // Titles come from the "games" array of library.json, keyed by app_name. When that file is
        // missing, the titles are empty and every name falls back to its folder.
        const auto games = installedList(root + "/gog_store/installed.json", "installed", reading);
        if (!games)
            return;
        const auto titles = titlesOf(readJson(root + "/gog_store/library.json", reading), "games",
                                     "app_name", nullptr);
        for (const json& game : *games) {
            if (!game.is_object() || trueOf(game, "is_dlc"))
                continue;
            const std::string id = textOf(game, "appName");
            const auto title = titles.find(id);
            addGame(reading, "gog", root, id, title == titles.end() ? "" : title->second,
                    textOf(game, "install_path"), textOf(game, "platform"), {});
        }
    });
}

void readAmazonGames(LibraryReading& reading) {
    forEachRoot(reading, [&](const std::string& root) {
        // This installed file is itself the array. Titles come from each library entry's
        // product.title, keyed by its id.
        const auto games =
            installedList(root + "/nile_config/nile/installed.json", nullptr, reading);
        if (!games)
            return;
        const auto titles = titlesOf(readJson(root + "/nile_config/nile/library.json", reading),
                                     nullptr, "id", "product");
        for (const json& game : *games) {
            // A non-object entry gives an empty id here, which addGame drops. Every game is passed
            // as Windows, so each one gets a prefix lookup.
            const std::string id = textOf(game, "id");
            const auto title = titles.find(id);
            addGame(reading, "amazon", root, id, title == titles.end() ? "" : title->second,
                    textOf(game, "path"), "Windows", {});
        }
    });
}

} // namespace zantor
