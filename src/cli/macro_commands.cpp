// zantorctl macro new|delete|rename|mode|import|export: the macro editor's commands on the user
// macro library of the interface language, with its limits and messages.
#include "cli/commands.h"
#include "cli/config_number.h"
#include "cli/device_session.h"
#include "config/config_file.h"
#include "macro/key_names.h"
#include "macro/macro_editor.h"

#include <CLI/CLI.hpp>

namespace zantor::cli {
namespace {

// One parsed event word: the key and its action, and the pause after it, which stays at
// kInsertedEventDelay unless the word gives one.
struct ParsedEvent {
    macro::MacroEvent event;
    std::uint16_t pause = macro::kInsertedEventDelay;
};

// KEY:down|up[:PAUSE_MS]; the key name may hold a colon itself (";:"), so the fields are taken
// from the right.
std::optional<ParsedEvent> parseEvent(std::string_view text) {
    // Fields are cut off from the right. For example, "LSHIFT:down:400" first splits at its last
    // colon into key "LSHIFT:down" and action "400". Because "400" is a whole number, it becomes
    // the pause, and the key is split again into "LSHIFT" and "down". A colon inside the key name
    // stays in the key.
    ParsedEvent parsed;
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view action = text.substr(colon + 1);
    std::string_view key = text.substr(0, colon);
    // A numeric last field needs a second colon before it; "A:400" has none and is rejected. The
    // pause must fit the uint16_t field, so it is checked against 0 to 65535 before the cast.
    if (const auto pause = parseWholeNumber(action)) {
        colon = key.rfind(':');
        if (colon == std::string_view::npos || *pause < 0 || *pause > 65535)
            return std::nullopt;
        parsed.pause = std::uint16_t(*pause);
        action = key.substr(colon + 1);
        key = key.substr(0, colon);
    }
    // The action must be exactly "down" or "up", and an unknown key name rejects the whole word.
    const auto code = macro::KeyCodeOfName(key);
    if (!code || (action != "down" && action != "up"))
        return std::nullopt;
    parsed.event = {*code, action == "down" ? macro::KEY_DOWN : macro::KEY_UP};
    return parsed;
}

// The library of the interface language as the window holds it after start-up, with the
// editor on it.
struct MacroRun {
    // The editor holds references into this session's settings. Members are destroyed in reverse
    // order, so declaring the session first keeps it alive until the editor is gone.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<macro::MacroEditor> editor;
    // The configuration number read from the configuration file; save writes the configuration
    // back under this number.
    int current = 0;

    // Null when it could not be opened; `failure` holds the exit status.
    static std::optional<MacroRun> open(const Invocation& run, int& failure) {
        // DeviceSession::open sets `failure` when it fails; a load failure sets no status here.
        // Callers therefore start `failure` at kExitError.
        MacroRun m;
        m.session = DeviceSession::open(run.options, run.out, run.err, failure);
        if (!m.session)
            return std::nullopt;
        Settings& settings = m.session->settings();
        m.current = readCurrentConfig(settings.profiles, m.session->paths().configFile());
        // A library that is there but cannot be read must not be saved over as an empty one.
        if (Status loaded = m.session->load(m.current); !loaded) {
            run.err << "zantorctl: " << loaded.error().message << '\n';
            return std::nullopt;
        }
        // The editor is built only after the load succeeds, so its first refresh sees the loaded
        // library. Its language getter reads settings.language on each call, not once. The session
        // is held by pointer, so moving `m` into the optional leaves in place what the lambda
        // refers to.
        m.editor = std::make_unique<macro::MacroEditor>(
            settings.macros, settings.macroLock, [&settings] { return int(settings.language); });
        m.editor->refresh();
        return m;
    }

    Settings& settings() { return session->settings(); }
    macro::MacroTables& tables() { return settings().macros; }
    // The library path follows the current interface language, so it is recomputed on every call.
    std::string libraryFile() { return session->paths().macroFile(settings().language); }

    // The editor's message in the interface language, with what it means.
    int refuse(const Invocation& run, macro::EditorMessage message, std::string_view detail,
               int status = kExitUsage) {
        // Returns `status`, so a caller can report and exit in one statement. The default
        // kExitUsage marks a refused argument.
        run.err << "zantorctl: " << macro::editorMessageText(message, settings().language) << " ("
                << detail << ")\n";
        return status;
    }

    // The index of the macro NAME (exactly) or number N (1…count).
    std::optional<int> find(const Invocation& run, const std::string& word) {
        // A name match is tried before a number, so a macro named "2" wins over macro number 2. A
        // number is 1-based: "3" in a library of five gives index 2.
        const auto& t = tables();
        if (const auto named = macro::findUserMacroByName(t, word))
            return named;
        if (const auto n = parseWholeNumber(word); n && *n >= 1 && *n <= t.userMacroCount)
            return int(*n - 1);
        // On a miss, every macro is listed with its number so the user can pick one; callers turn
        // the nullopt into kExitUsage.
        run.err << "zantorctl: no macro '" << word << "' in " << libraryFile() << "; macros:";
        for (int i = 0; i < t.userMacroCount; ++i)
            run.err << ' ' << i + 1 << " \"" << t.userMacros[std::size_t(i)].nameUtf8() << '"';
        run.err << '\n';
        return std::nullopt;
    }

    // As the editor's save: the library, then the current configuration with its macro copy, as
    // one change.
    int save(const Invocation& run, const std::string& done) {
        // Each step runs only if all earlier steps succeeded, and commit comes last. A failure
        // therefore never reaches the commit, and the done message is printed only after it.
        Settings& s = settings();
        auto change = s.profiles.begin({});
        Status saved = change ? Status(Ok{}) : Status(change.error());
        if (saved)
            saved = macro::saveMacroLibrary(s.profiles, libraryFile(), s.macros);
        // MacroCopy::Include writes the configuration together with its copy of the macro tables
        // just changed.
        if (saved)
            saved = saveConfig(s, session->paths().configFile(), current, MacroCopy::Include);
        if (saved)
            saved = change->commit();
        if (!saved) {
            run.err << "zantorctl: " << saved.error().message << '\n';
            return kExitError;
        }
        run.out << done << '\n';
        return kExitOk;
    }
};

std::string quoted(const macro::MacroRecord& m) {
    return "\"" + m.nameUtf8() + "\"";
}

int newMacro(const Invocation& run, const std::string& name, const Arguments& eventWords) {
    // Every event word is parsed before the session is opened, so a bad word exits with kExitUsage
    // without touching the device or the files.
    std::vector<ParsedEvent> events;
    for (const std::string& word : eventWords) {
        const auto event = parseEvent(word);
        if (!event) {
            run.err << "zantorctl macro new: '" << word
                    << "' is not KEY:down|up[:PAUSE_MS] with KEY a key name of the event list "
                       "(A, LSHIFT, F5, L-KEY) and PAUSE_MS 0 to 65535\n";
            return kExitUsage;
        }
        events.push_back(*event);
    }
    int failure = kExitError;
    auto m = MacroRun::open(run, failure);
    if (!m)
        return failure;
    auto& tables = m->tables();
    // This check comes after opening, because refuse needs the session's interface language for
    // its text.
    if (events.size() > macro::kMaxEditedEvents)
        return m->refuse(run, macro::EditorMessage::Overflow,
                         "at most " + std::to_string(macro::kMaxEditedEvents) + " events");
    // AddMacro's refusal is mapped to a detail and a status. A full library is kExitError, since
    // the arguments are not at fault; a repeated name is kExitUsage. Any other message is reported
    // as an empty name.
    if (const auto message = m->editor->AddMacro(name); message != macro::EditorMessage::None) {
        const std::string detail =
            message == macro::EditorMessage::CountExceeded
                ? "the library holds " + std::to_string(macro::MAX_USER_MACROS) + " macros"
            : message == macro::EditorMessage::RepeatName ? "a macro has this name"
                                                          : "the name is empty";
        return m->refuse(run, message, detail,
                         message == macro::EditorMessage::CountExceeded ? kExitError : kExitUsage);
    }
    // The new macro's index is taken from selectedMacro after AddMacro.
    const int index = tables.selectedMacro;
    // Inserting at position k for k = 0, 1, … appends the events in the order given.
    for (std::size_t k = 0; k < events.size(); ++k)
        m->editor->InsertEvent(index, int(k), events[k].event.code, events[k].event.action);
    {
        // InsertEvent takes no pause, so each event's pause is written into the record afterwards.
        // This happens under macroLock, the lock the editor was built with, and delays[k] lines up
        // with events[k].
        std::unique_lock guard(m->settings().macroLock);
        for (std::size_t k = 0; k < events.size(); ++k)
            tables.userMacros[std::size_t(index)].delays[k] = events[k].pause;
    }
    // The message counts the record's eventCount, which is what the record holds after insertion.
    const auto& record = tables.userMacros[std::size_t(index)];
    return m->save(run, "macro " + std::to_string(index + 1) + " " + quoted(record) +
                            " added with " + std::to_string(record.eventCount) +
                            (record.eventCount == 1 ? " event to " : " events to ") +
                            m->libraryFile());
}

int deleteMacro(const Invocation& run, const std::string& which) {
    int failure = kExitError;
    auto m = MacroRun::open(run, failure);
    if (!m)
        return failure;
    const auto index = m->find(run, which);
    if (!index)
        return kExitUsage;
    // The name is taken before deleting, because afterwards this index no longer holds this macro.
    const std::string name = quoted(m->tables().userMacros[std::size_t(*index)]);
    // DeleteMacro acts on the selected macro, so the selection must come first.
    m->editor->selectMacro(*index);
    m->editor->DeleteMacro();
    return m->save(run, "macro " + std::to_string(*index + 1) + " " + name + " deleted from " +
                            m->libraryFile());
}

int renameMacro(const Invocation& run, const std::string& which, const std::string& newName) {
    int failure = kExitError;
    auto m = MacroRun::open(run, failure);
    if (!m)
        return failure;
    const auto index = m->find(run, which);
    if (!index)
        return kExitUsage;
    // An empty name is refused before fitting, with the editor's EnterName message.
    if (newName.empty())
        return m->refuse(run, macro::EditorMessage::EnterName, "the new name is empty");
    // The duplicate check uses the fitted name, the same form that is stored. Passing *index
    // leaves this macro out of the check, so renaming it to its own name is allowed.
    const std::string fitted = macro::fitMacroName(newName);
    auto& tables = m->tables();
    if (const auto other = macro::findUserMacroByName(tables, fitted, *index))
        return m->refuse(run, macro::EditorMessage::RepeatName,
                         "macro " + std::to_string(*other + 1) + " has this name");
    auto& record = tables.userMacros[std::size_t(*index)];
    // The old name is quoted before setName, for the before/after message.
    const std::string before = quoted(record);
    {
        std::unique_lock guard(m->settings().macroLock);
        record.setName(fitted);
    }
    return m->save(run, "macro " + std::to_string(*index + 1) + " " + before + " renamed " +
                            quoted(record));
}

int setMacroMode(const Invocation& run, const std::string& which, const std::string& mode) {
    // The mode is validated before anything is opened. It must be "once", "held", or a whole
    // number from 1 to 65535; for example, "0" and "twice" are refused with kExitUsage.
    const auto count = parseWholeNumber(mode);
    if (mode != "once" && mode != "held" && !(count && *count >= 1 && *count <= 65535)) {
        run.err << "zantorctl macro mode: '" << mode
                << "' is not a mode; valid: once, held, or a repeat count 1 to 65535\n";
        return kExitUsage;
    }
    int failure = kExitError;
    auto m = MacroRun::open(run, failure);
    if (!m)
        return failure;
    const auto index = m->find(run, which);
    if (!index)
        return kExitUsage;
    auto& editor = *m->editor;
    const auto& record = m->tables().userMacros[std::size_t(*index)];
    editor.selectMacro(*index);
    // The editor's two switches, from "once": first back to it from any mode.
    while (record.mode != macro::MACRO_ONCE) {
        if (record.mode & macro::MACRO_WHILE_HELD)
            editor.ToggleRepeatWhileHeld();
        else
            editor.ToggleRepeatCount();
    }
    // From "once", "held" turns on the while-held switch. A count turns on the repeat switch and
    // then reads the count from the text, so "5" gives repeat 5. "once" needs no step.
    if (mode == "held") {
        editor.ToggleRepeatWhileHeld();
    } else if (count) {
        editor.ToggleRepeatCount();
        editor.ReadRepeatCount(mode);
    }
    // The message echoes the mode word as typed, for example "plays 5 times".
    return m->save(run, "macro " + std::to_string(*index + 1) + " " + quoted(record) + " plays " +
                            (mode == "once"   ? "once"
                             : mode == "held" ? "while held"
                                              : mode + " times"));
}

int importMacros(const Invocation& run, const std::string& file) {
    int failure = kExitError;
    auto m = MacroRun::open(run, failure);
    if (!m)
        return failure;
    Settings& settings = m->settings();
    // On a failed import this returns before save, so neither the library file nor the
    // configuration is written.
    if (Status read = macro::importMacroLibrary(settings.macroFiles(), file, settings.macros);
        !read) {
        run.err << "zantorctl: nothing imported: " << read.error().message << '\n';
        return kExitError;
    }
    // The count reported is the library's macro count after the import.
    return m->save(run, std::to_string(settings.macros.userMacroCount) + " macros of " + file +
                            " imported into " + m->libraryFile());
}

int exportMacros(const Invocation& run, const std::string& file) {
    int failure = kExitError;
    auto m = MacroRun::open(run, failure);
    if (!m)
        return failure;
    Settings& settings = m->settings();
    // Export writes only FILE. It does not go through save, so the library and the configuration
    // are left as they are.
    if (Status saved = macro::saveMacroLibrary(settings.profiles, file, settings.macros); !saved) {
        run.err << "zantorctl: " << saved.error().message << '\n';
        return kExitError;
    }
    run.out << settings.macros.userMacroCount << " macros exported to " << file << '\n';
    return kExitOk;
}

} // namespace

void addMacroCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::string name, which, newName, mode, file;
        Arguments events;
    };
    // The arguments are shared by all subcommands and held by shared_ptr, so they outlive this
    // function in each callback. Each callback also refers to `run`, which must outlive command
    // parsing.
    auto args = std::make_shared<Args>();
    auto* macro = zantorctl.add_subcommand(
        "macro", "Add, delete, rename, set the mode of, import or export the macros of the "
                 "interface language's library, as the macro editor does");
    // A bare "macro" with no subcommand is refused by the parser.
    macro->require_subcommand(1);
    const char* which = "the macro: its name, or its number from 1";

    auto* add = macro->add_subcommand("new", "Add macro NAME with its events");
    add->add_option("NAME", args->name, "the new macro's name (at most 19 characters)")->required();
    // EVENT is not required, so a macro can be added with no events.
    add->add_option("EVENT", args->events,
                    "KEY:down|up[:PAUSE_MS], KEY as the event list shows it (A, LSHIFT, F5, "
                    "L-KEY), the pause after the event 30 ms unless given");
    add->footer("Example: zantorctl macro new Crouch LCONTROL:down:400 LCONTROL:up:15");
    add->callback([&run, args] { run.status = newMacro(run, args->name, args->events); });

    auto* remove = macro->add_subcommand("delete", "Delete a macro");
    remove->add_option("NAME|N", args->which, which)->required();
    remove->callback([&run, args] { run.status = deleteMacro(run, args->which); });

    auto* rename = macro->add_subcommand("rename", "Give a macro another name");
    rename->add_option("NAME|N", args->which, which)->required();
    rename->add_option("NEWNAME", args->newName, "the new name")->required();
    rename->callback([&run, args] { run.status = renameMacro(run, args->which, args->newName); });

    auto* mode = macro->add_subcommand("mode", "How a macro plays: once, COUNT times, or while "
                                               "its button is held");
    mode->add_option("NAME|N", args->which, which)->required();
    mode->add_option("MODE", args->mode, "once, a repeat count 1 to 65535, or held")->required();
    mode->callback([&run, args] { run.status = setMacroMode(run, args->which, args->mode); });

    auto* importFrom =
        macro->add_subcommand("import", "Replace the library's macros by those of FILE");
    importFrom->add_option("FILE", args->file, "a macro file (.dat)")->required();
    importFrom->callback([&run, args] { run.status = importMacros(run, args->file); });

    auto* exportTo = macro->add_subcommand("export", "Write the library's macros to FILE");
    exportTo->add_option("FILE", args->file, "the macro file to write (.dat)")->required();
    exportTo->callback([&run, args] { run.status = exportMacros(run, args->file); });
}

} // namespace zantor::cli
