// zantorctl doctor: what stands in the way of the mouse working as set up, with the mends.
#include "cli/commands.h"
#include "cli/json_text.h"
#include "platform/desktop/desktop_table.h"
#include "session/doctor.h"
#include "session/doctor_checks.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>

namespace zantor::cli {
namespace {

// Collects what the checks examine. A home that cannot be resolved is kept as text in homeError
// instead of stopping, so the doctor can report it as a finding.
session::DoctorSubject doctorSubject(const GlobalOptions& options) {
    session::DoctorSubject subject;
    // The home as every other command takes it; one that cannot be used is a finding.
    if (auto paths = AppPaths::homeFor(AppPaths::runningExecutable(), options.home))
        subject.paths = std::move(*paths);
    else
        subject.homeError = paths.error().message;
    subject.simulate = options.simulate;
    subject.device = options.device;
    subject.kind = sessionKind();
    // The command prefix is set only when --home was given, with the home passed through
    // session::shellWord.
    if (!options.home.empty())
        subject.command = "zantorctl --home " + session::shellWord(options.home);
    return subject;
}

nlohmann::ordered_json findingsJson(const std::vector<session::DoctorFinding>& findings) {
    auto checks = nlohmann::ordered_json::array();
    int failures = 0, warnings = 0;
    for (const session::DoctorFinding& finding : findings) {
        // A finding with no mend gets a JSON null instead of an empty string.
        checks.push_back({{"check", finding.check},
                          {"verdict", session::gradeName(finding.grade)},
                          {"line", finding.line},
                          {"mend", finding.mend.empty() ? nlohmann::ordered_json(nullptr)
                                                        : nlohmann::ordered_json(finding.mend)}});
        failures += finding.grade == session::DoctorGrade::Failure ? 1 : 0;
        warnings += finding.grade == session::DoctorGrade::Warning ? 1 : 0;
    }
    // ok depends only on failures, so a run with two warnings and no failures reports ok true.
    return {{"ok", failures == 0},
            {"failures", failures},
            {"warnings", warnings},
            {"checks", std::move(checks)}};
}

int doctorCommand(const GlobalOptions& options, bool json, std::ostream& out) {
    const auto findings = session::runDoctor(doctorSubject(options));
    if (json)
        out << jsonText(findingsJson(findings)) << '\n';
    else
        out << session::doctorReport(findings);
    // The exit status comes from session::standsInTheWay, not from the counts computed for the
    // JSON.
    return session::standsInTheWay(findings) ? kExitError : kExitOk;
}

} // namespace

void addDoctorCommand(CLI::App& zantorctl, Invocation& run) {
    // The flag is shared with the callback, which runs after this function returns.
    auto json = std::make_shared<bool>(false);
    auto* doctor = zantorctl.add_subcommand(
        "doctor",
        "Check what the set-up needs: the mouse and its udev rule, who carries out the buttons "
        "(the window, listen, the user unit), the focus source, the tray host, the notification "
        "server, real-time scheduling, the pointer-settings helper, the home's privacy and its "
        "files. One line per check, with the command that mends it; exit status 1 when a "
        "failure stands in the way, 0 when there are only warnings");
    doctor->add_flag("--json", *json, "print one JSON object");
    doctor->callback([&run, json] { run.status = doctorCommand(run.options, *json, run.out); });
}

} // namespace zantor::cli
