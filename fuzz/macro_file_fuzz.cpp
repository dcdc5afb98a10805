// Any macro library file, macroNum included: loaded as the user library and as the built-in
// macros, written back and read again to the same table.
#include "fuzz_home.h"
#include "macro/macro_codec.h"
#include "macro/macro_files.h"
#include "platform/message/user_messages.h"

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::fuzzHome() + "/Macro_EN.dat";
    const std::string copy = fuzz::fuzzHome() + "/copy.dat";
    fuzz::writeBytes(file, fuzz::textOf(data, size));
    // The previous input's copy is removed, so the reload below reads only this input's save.
    std::remove(copy.c_str());

    // Each language gets its own profiles, messages and tables, so one pass leaves nothing behind
    // for the other.
    for (int language : {0, 1}) {
        profile::ProfileStore profiles;
        CollectedMessages messages;
        const macro::MacroFileContext context{profiles, messages, language, nullptr};
        macro::MacroTables tables;
        macro::loadMacroLibrary(context, file, tables);
        // The built-in macros load from the same bytes into the same tables after the user
        // library, so the count check covers both loads.
        macro::loadBuiltInMacros(context, file, tables);
        if (tables.userMacroCount > macro::MAX_USER_MACROS)
            std::abort();
        if (!macro::saveMacroLibrary(profiles, copy, tables))
            std::abort();
        macro::MacroTables again;
        // The copy is reloaded as a user library only, into fresh tables.
        macro::loadMacroLibrary(context, copy, again);
        if (again.userMacroCount != tables.userMacroCount)
            std::abort();
        // Records are compared through their encoding: two records count as equal when they encode
        // to the same digits.
        for (std::size_t i = 0; i < tables.userMacroCount; ++i)
            if (macro::encodeMacro(again.userMacros[i]) != macro::encodeMacro(tables.userMacros[i]))
                std::abort();
    }
    return 0;
}
