#pragma once

#include "platform/result.h"

#include <string>
#include <vector>

namespace zantor {

// Every file the program opens by itself is addressed from here; nothing is taken from the
// current folder. All paths use '/' and have no trailing slash.
struct AppPaths {
    std::string exeDir;  // the home folder, where the user's own files live: see homeFor()
    std::string dataDir; // the read-only data (skins, built-in macros); empty: exeDir
    // The data that came with the program itself, wherever --home points: <prefix>/share/zantor
    // of an install, or the executable's folder; empty: dataRoot() only.
    std::string programDataDir;

    std::string dataRoot() const { return dataDir.empty() ? exeDir : dataDir; }
    // Where read-only data is looked up, in order: dataRoot(), then the program's own data.
    std::vector<std::string> dataRoots() const;
    std::string skinsDir() const { return dataRoot() + "/skins"; }
    std::string configFile() const { return exeDir + "/skins/config/config.ini"; }
    // The automatic profiles and the notification switch.
    std::string autoProfileFile() const { return exeDir + "/autoprofile.ini"; }
    std::string maskFile() const { return skinsDir() + "/main_mask.jpg"; }
    // The user macro library of the interface language: 0 is the Korean set, anything else English.
    std::string macroFile(int language) const {
        return exeDir + (language != 0 ? "/Macro_EN.dat" : "/Macro_CN.dat");
    }
    // The user's files whose replaced versions are kept in historyDir().
    std::vector<std::string> keptFiles() const {
        return {configFile(), macroFile(1), macroFile(0)};
    }
    std::string constMacroFile() const { return dataRoot() + "/constMacro.dat"; }
    // The folder of the skin layout files of a language.
    std::string layoutDir(int language) const {
        return skinsDir() + (language != 0 ? "/INI_EN" : "/INI_CN");
    }

    // The running executable's path, as the kernel reports it.
    static std::string runningExecutable();

    // Where the program keeps its files: everything in `homeOverride` when given (--home);
    // otherwise everything in the executable's folder when it holds a writable home (a build
    // tree); otherwise, for an installed program, the read-only data in <prefix>/share/zantor
    // and the user's own files in $XDG_DATA_HOME/zantor (~/.local/share/zantor), each copied
    // from <prefix>/share/zantor/defaults once, when it is missing. That folder may be a link
    // the user made: its target is used. It is made private at each start; an error says why
    // when it belongs to another user (usersOwnFolder), and the program must not start then.
    static Result<AppPaths> homeFor(const std::string& executablePath,
                                    const std::string& homeOverride);
};

} // namespace zantor
