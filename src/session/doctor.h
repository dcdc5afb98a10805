#pragma once

#include "config/app_paths.h"
#include "platform/desktop/session_kind.h"

#include <chrono>
#include <span>
#include <string>
#include <vector>

namespace zantor::session {

// How a finding of the doctor weighs: a failure stands in the way of the mouse working as set
// up (no mouse or no access, buttons that no login starts, a home others can read, a damaged
// file); a warning limits what comes on top (the focus, the tray, notices, real time, the
// pointer settings) or is nothing yet that a start does not mend.
enum class DoctorGrade { Ok, Warning, Failure };

// One verdict: what was checked, how it stands in one line, and the command that mends it.
struct DoctorFinding {
    std::string check; // "mouse", "user unit", …
    DoctorGrade grade = DoctorGrade::Ok;
    std::string line;
    std::string mend; // a command to run; empty when there is none to give
};

// What the checks look at: the home as the program would use it (or why it cannot), the mouse
// asked for, the desktop of this session, and how long one step may wait for an answer.
struct DoctorSubject {
    AppPaths paths;
    std::string homeError; // AppPaths::homeFor() refused the home: why
    bool simulate = false;
    std::string device; // --device; empty: the first mouse
    SessionKind kind;
    std::chrono::milliseconds patience{1000}; // for each bus call; helpers have their own 2 s
    // How a mend calls zantorctl on this home: "zantorctl", or with the --home given.
    std::string command = "zantorctl";
};

// One row of the checks: a name and what it finds (one or more findings, in order).
struct DoctorCheck {
    const char* name;
    std::vector<DoctorFinding> (*run)(const DoctorSubject& subject);
};
std::span<const DoctorCheck> doctorChecks();

// Runs every check at once, each on a thread of its own, and waits until `deadline` at most: a
// check not done by then is a warning that says so, and is left to end on its own. Findings in
// the order of the table.
std::vector<DoctorFinding> runDoctor(const DoctorSubject& subject,
                                     std::chrono::steady_clock::time_point deadline);
// The same, bounded by kDoctorDeadline.
std::vector<DoctorFinding> runDoctor(const DoctorSubject& subject);

// Longer than any check waits when each of its helpers and calls runs to its own limit.
inline constexpr std::chrono::seconds kDoctorDeadline{8};

bool standsInTheWay(std::span<const DoctorFinding> findings);
// "ok    mouse: …", and "      mend: …" under a finding that has one.
std::string doctorLines(const DoctorFinding& finding);
// Every finding's lines, then the sum: "all is well", "…; 2 warnings", "1 thing stands in the way".
std::string doctorReport(std::span<const DoctorFinding> findings);
// "ok", "warning", "failure".
const char* gradeName(DoctorGrade grade);

} // namespace zantor::session
