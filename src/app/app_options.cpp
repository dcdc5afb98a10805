/*
 * Turns the command line into AppOptions in two steps. ownArguments removes the toolkit's own
 * options, with their separate values, from argv. parseAppOptions feeds what is left to a
 * QCommandLineParser, copies the flags and checks values and pairings. Each failure returns an
 * Error built with 0 and a message naming the bad word or the missing option.
 */
#include "app/app_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace zantor::app {
namespace {

// The words --render accepts; "colour" and "color" both give Page::Colour.
constexpr std::array<std::pair<std::string_view, Page>, 4> kPageNames{{
    {"main", Page::Main},
    {"advanced", Page::Advanced},
    {"colour", Page::Colour},
    {"color", Page::Colour},
}};

// The options QGuiApplication and QApplication take themselves; a value follows the first kind
// as the next word or after '='.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
// Matched against the part of a word before any '='. takesValue tells ownArguments to drop the
// following word as well.
constexpr std::array<QtOption, 19> kQtOptions{{
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-display", true},
    {"-geometry", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-session", true},
    {"-name", true},
    {"-title", true},
    {"-reverse", false},
    {"-widgetcount", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
}};

Error usage(std::string message) {
    return Error{0, std::move(message)};
}

std::string text(const QString& value) {
    return value.toStdString();
}

} // namespace

Result<AppOptions> parseAppOptions(const std::vector<std::string_view>& args) {
    QCommandLineParser parser;
    // "-simulate" is taken as "--simulate", as X programs take "-display"; Qt's own options
    // never arrive here (ownArguments).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Options given a value name (DIR, PAGE, FILE) take a value and the others are flags; help and
    // version each have a short and a long name.
    const QCommandLineOption home("home", {}, "DIR"), simulate("simulate"), trace("trace"),
        hidden("hidden"), render("render", {}, "PAGE"), output("output", {}, "FILE"),
        quitAfterFirstFrame("quit-after-first-frame"), help(QStringList{"h", "help"}),
        version(QStringList{"V", "version"});
    parser.addOptions(
        {home, simulate, trace, hidden, render, output, quitAfterFirstFrame, help, version});

    // parse treats the first word as the program name, so a name is put in front of the arguments.
    QStringList words{"zantor"};
    for (const std::string_view arg : args)
        words << QString::fromUtf8(arg.data(), qsizetype(arg.size()));
    if (!parser.parse(words))
        return usage(text(parser.errorText()));
    // Any word that is not an option is refused, and the first such word is named.
    if (!parser.positionalArguments().isEmpty())
        return usage("unknown argument '" + text(parser.positionalArguments().front()) + "'");

    AppOptions options;
    options.simulate = parser.isSet(simulate);
    options.trace = parser.isSet(trace);
    options.hidden = parser.isSet(hidden);
    options.quitAfterFirstFrame = parser.isSet(quitAfterFirstFrame);
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    if (parser.isSet(home)) {
        options.home = text(parser.value(home));
        // An empty value, as in --home=, is refused rather than treated as unset.
        if (options.home.empty())
            return usage("--home needs a folder");
    }
    if (parser.isSet(output)) {
        options.output = text(parser.value(output));
        if (options.output.empty())
            return usage("--output needs a file name");
    }
    if (parser.isSet(render)) {
        const std::string name = text(parser.value(render));
        // There is no break, but the names are distinct, so at most one matches; "color" sets
        // Page::Colour.
        for (const auto& [pageName, page] : kPageNames)
            if (name == pageName)
                options.render = page;
        if (!options.render)
            return usage("'" + name + "' is not a page; --render takes main, advanced or colour");
    }
    // --render and --output must come together. Both "--render main" alone and "--output x.png"
    // alone fail.
    if (options.render && options.output.empty())
        return usage("--render needs --output FILE.png");
    if (!options.render && !options.output.empty())
        return usage("--output goes with --render");
    return options;
}

std::vector<std::string_view> ownArguments(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // When there is no '=', find gives npos and substr keeps the whole word. "-style=fusion"
        // gives "-style", and "-reverse" stays "-reverse".
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto qt = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                     [&](const QtOption& o) { return o.name == name; });
        if (qt == kQtOptions.end()) {
            args.push_back(arg); // ours, or a mistake parseAppOptions names
            continue;
        }
        // The next word is dropped only when the value was not joined with '=' and another word
        // follows. "-platform offscreen" drops both words, while a trailing "-platform" drops only
        // itself.
        if (qt->takesValue && name.size() == arg.size() && i + 1 < argc)
            ++i; // its value
    }
    return args;
}

} // namespace zantor::app
