// The doctor's rows for the user's files: who may read the home, and whether config.ini, the
// macro libraries and the kept versions are whole.
#include "config/config_file_check.h"
#include "platform/files/private_folder.h"
#include "platform/path.h"
#include "platform/profile/profile_store.h"
#include "platform/profile/save_history.h"
#include "platform/read_all.h"
#include "session/doctor_checks.h"

#include <cerrno>
#include <optional>

namespace zantor::session {
namespace {

using G = DoctorGrade;
using Versions = Result<std::vector<profile::HistoryEntry>>;

// Entries named in the line: enough to find them, not the whole home.
constexpr std::size_t kReachableShown = 3;

DoctorFinding privacyFinding(const std::string& home) {
    // kReachableShown limits the entries named, so the line stays short on a home with many open
    // files.
    const auto open = othersCanReach(home, kReachableShown);
    if (open.empty())
        return {"data home", G::Ok, home + " is yours alone", {}};
    std::string shown;
    for (const std::string& path : open)
        shown += (shown.empty() ? "" : ", ") + path;
    // The mend removes group and other access from everything under the home, its path quoted for
    // the shell.
    return {"data home", G::Failure,
            home + " is open to other users (" + shown +
                "): its settings and recorded keystrokes are theirs to read",
            "chmod -R go-rwx " + shellWord(home)};
}

// The newest whole version that holds `file`, as the command that brings it back.
std::string restoreMend(const DoctorSubject& subject, const Versions& versions,
                        const std::string& file) {
    // Kept files are matched by their path under the home: with exeDir /d, /d/config.ini is looked
    // for as config.ini, and a path outside the home is compared as it stands.
    const std::string home = subject.paths.exeDir + "/";
    const std::string relative = file.starts_with(home) ? file.substr(home.size()) : file;
    // The first undamaged entry listed that keeps the file gives the restore command; a failed
    // listing or no such entry leaves the mend empty.
    if (versions)
        for (const profile::HistoryEntry& entry : *versions)
            if (entry.damage.empty())
                for (const profile::KeptFile& kept : entry.files)
                    if (kept.file == relative)
                        return subject.command + " restore " + std::to_string(entry.number);
    return {};
}

// Whether `file` can be loaded as what it is; `missing` is how a missing one weighs.
std::optional<DoctorFinding> fileProblem(const DoctorSubject& subject, const Versions& versions,
                                         const char* check, const std::string& file, G missing) {
    // Reads at most kMaxFileBytes. A missing file weighs as `missing` with no mend; any other read
    // error is a Failure mended by restoring.
    const auto text = readRegularFile(file, profile::ProfileStore::kMaxFileBytes);
    if (!text && text.error().code == ENOENT)
        return DoctorFinding{check, missing, "no " + file, {}};
    if (!text)
        return DoctorFinding{check, G::Failure, text.error().message,
                             restoreMend(subject, versions, file)};
    if (Status whole = checkUserFileText(subject.paths, file, *text, file); !whole) {
        std::string mend = restoreMend(subject, versions, file);
        // A config.ini that no whole version keeps is mended by reset instead; a damaged macro
        // library with no version gets no mend.
        return DoctorFinding{
            check, G::Failure, whole.error().message,
            mend.empty() && check == std::string("config.ini") ? subject.command + " reset" : mend};
    }
    return std::nullopt;
}

DoctorFinding historyFinding(const Versions& versions) {
    // A history that cannot be listed is only a Warning, since the files themselves may still be
    // whole.
    if (!versions)
        return {"history", G::Warning, versions.error().message, {}};
    if (versions->empty())
        return {"history", G::Ok, "no kept versions yet", {}};
    std::size_t damaged = 0;
    for (const profile::HistoryEntry& entry : *versions)
        damaged += entry.damage.empty() ? 0 : 1;
    const std::string kept = std::to_string(versions->size()) + " kept versions";
    // With 2 of 5 entries damaged the line reads "2 of 5 kept versions cannot be brought back
    // ...".
    if (damaged > 0)
        return {"history",
                G::Warning,
                std::to_string(damaged) + " of " + kept +
                    " cannot be brought back (cut short when they were written)",
                {}};
    // The front entry's number is named as the newest.
    return {"history",
            G::Ok,
            kept + ", the newest " + std::to_string(versions->front().number) + ", all whole",
            {}};
}

} // namespace

std::vector<DoctorFinding> checkFiles(const DoctorSubject& subject) {
    // Without a usable home no other row can be checked, so this one row is all that is given.
    if (!subject.homeError.empty())
        return {{"data home", G::Failure, subject.homeError, {}}};
    const AppPaths& paths = subject.paths;
    const profile::SaveHistory history(paths.exeDir, paths.keptFiles());
    // Listed once and shared by every restore mend and by the history row.
    const Versions versions = history.list();
    std::vector<DoctorFinding> found{privacyFinding(paths.exeDir)};

    const std::string config = paths.configFile();
    found.push_back(fileProblem(subject, versions, "config.ini", config, G::Failure)
                        .value_or(DoctorFinding{
                            "config.ini", G::Ok, config + " holds five whole configurations", {}}));
    // A library that is not there loads as an empty one: nothing is lost yet.
    std::optional<DoctorFinding> macros;
    // Language 1 is checked before 0 and the first problem stops the loop, so one row names at
    // most one library.
    for (const int language : {1, 0})
        if (!macros)
            macros = fileProblem(subject, versions, "macro libraries", paths.macroFile(language),
                                 G::Warning);
    found.push_back(macros.value_or(DoctorFinding{"macro libraries",
                                                  G::Ok,
                                                  nameOf(paths.macroFile(1)) + " and " +
                                                      nameOf(paths.macroFile(0)) + " are whole",
                                                  {}}));
    found.push_back(historyFinding(versions));
    return found;
}

} // namespace zantor::session
