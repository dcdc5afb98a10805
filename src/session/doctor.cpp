/*
 * Runs every check in the table at once and turns the findings into report text. Each check runs
 * on a detached thread of its own. The threads share a DoctorRun through shared ownership, and
 * each stores its findings in its own slot under the run's mutex. runDoctor waits on the condition
 * variable until all checks are done or the deadline passes, then reads the slots in table order;
 * a slot still empty becomes a warning. The remaining functions grade and format findings and need
 * no particular call order.
 */
#include "session/doctor.h"

#include "session/doctor_checks.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zantor::session {
namespace {

// The table's order is the order of the findings, and index i here matches results[i] in a
// DoctorRun.
constexpr std::array kChecks{
    DoctorCheck{"mouse", checkMouse},
    DoctorCheck{"buttons", checkButtons},
    DoctorCheck{"focus", checkFocus},
    DoctorCheck{"tray", checkTray},
    DoctorCheck{"notifications", checkNotifications},
    DoctorCheck{"real time", checkRealtime},
    DoctorCheck{"pointer settings", checkPointerSettings},
    DoctorCheck{"files", checkFiles},
};

// Both arrays are indexed by the value of DoctorGrade, so their order must follow the enum: Ok,
// Warning, Failure.
constexpr const char* kGradeNames[] = {"ok", "warning", "failure"};
constexpr const char* kGradeMarks[] = {"ok  ", "warn", "FAIL"};
// Six spaces: a four-character grade mark plus the two spaces after it, so "mend:" starts under
// the check's name.
constexpr const char* kMendIndent = "      ";

// What the threads of one run share: a check that has not answered by the deadline keeps it
// alive until it ends.
struct DoctorRun {
    // The subject is held by value, so threads that outlive runDoctor never read the caller's
    // object.
    explicit DoctorRun(DoctorSubject s) : subject(std::move(s)), results(kChecks.size()) {}
    const DoctorSubject subject;
    std::mutex mutex;
    std::condition_variable done;
    // An empty optional means the check has not answered yet; an empty vector would mean it
    // answered with no findings.
    std::vector<std::optional<std::vector<DoctorFinding>>> results;
    std::size_t finished = 0;
};

// A std::exception thrown by a check becomes one Warning under the check's name, instead of
// escaping the thread function and calling std::terminate.
std::vector<DoctorFinding> runOne(const DoctorCheck& check, const DoctorSubject& subject) {
    try {
        return check.run(subject);
    } catch (const std::exception& e) {
        return {{check.name,
                 DoctorGrade::Warning,
                 std::string("the check could not be made: ") + e.what(),
                 {}}};
    }
}

} // namespace

std::span<const DoctorCheck> doctorChecks() {
    return kChecks;
}

std::vector<DoctorFinding> runDoctor(const DoctorSubject& subject,
                                     std::chrono::steady_clock::time_point deadline) {
    // Every thread holds a copy of this pointer, so the run stays alive after runDoctor returns
    // for as long as a late check is still running.
    auto run = std::make_shared<DoctorRun>(subject);
    for (std::size_t i = 0; i < kChecks.size(); ++i)
        // Detached: one that waits past the deadline must not hold the caller. Every wait in
        // the checks has a limit of its own, so it ends after all.
        std::thread([run, i] {
            auto found = runOne(kChecks[i], run->subject);
            std::lock_guard lock(run->mutex);
            run->results[i] = std::move(found);
            ++run->finished;
            run->done.notify_all();
        }).detach();
    std::unique_lock lock(run->mutex);
    // The predicate is checked under the lock, so a check that finished before the wait began, or
    // a spurious wakeup, is handled. The wait returns at the deadline whatever the count.
    run->done.wait_until(lock, deadline, [&] { return run->finished == kChecks.size(); });
    std::vector<DoctorFinding> findings;
    for (std::size_t i = 0; i < kChecks.size(); ++i) {
        // This slot was not filled by the deadline. A late thread blocks on the mutex until this
        // function returns, and its findings are then dropped.
        if (!run->results[i]) {
            findings.push_back({kChecks[i].name,
                                DoctorGrade::Warning,
                                "no verdict in time: it waits on something that does not answer",
                                {}});
            continue;
        }
        for (const DoctorFinding& finding : *run->results[i])
            findings.push_back(finding);
    }
    return findings;
}

std::vector<DoctorFinding> runDoctor(const DoctorSubject& subject) {
    return runDoctor(subject, std::chrono::steady_clock::now() + kDoctorDeadline);
}

// Only a Failure counts: warnings alone, or no findings at all, give false.
bool standsInTheWay(std::span<const DoctorFinding> findings) {
    for (const DoctorFinding& finding : findings)
        if (finding.grade == DoctorGrade::Failure)
            return true;
    return false;
}

const char* gradeName(DoctorGrade grade) {
    return kGradeNames[static_cast<int>(grade)];
}

std::string doctorLines(const DoctorFinding& finding) {
    // For example, a Warning with check "tray" and line "x" gives "warn  tray: x\n".
    std::string lines = std::string(kGradeMarks[static_cast<int>(finding.grade)]) + "  " +
                        finding.check + ": " + finding.line + "\n";
    if (!finding.mend.empty())
        lines += std::string(kMendIndent) + "mend: " + finding.mend + "\n";
    return lines;
}

std::string doctorReport(std::span<const DoctorFinding> findings) {
    std::string report;
    int failures = 0, warnings = 0;
    for (const DoctorFinding& finding : findings) {
        report += doctorLines(finding);
        failures += finding.grade == DoctorGrade::Failure ? 1 : 0;
        warnings += finding.grade == DoctorGrade::Warning ? 1 : 0;
    }
    // With 0 failures and 2 warnings the sum reads "all is well; 2 warnings"; with 1 failure and 1
    // warning it reads "1 thing stands in the way; 1 warning".
    const std::string warned = warnings == 0 ? std::string()
                                             : "; " + std::to_string(warnings) +
                                                   (warnings == 1 ? " warning" : " warnings");
    if (failures == 0)
        return report + "all is well" + warned + "\n";
    return report + std::to_string(failures) +
           (failures == 1 ? " thing stands in the way" : " things stand in the way") + warned +
           "\n";
}

} // namespace zantor::session
