// The doctor's rows for the mouse and for who carries out its buttons.
#include "device/interface_access.h"
#include "device/mouse_list.h"
#include "platform/files/lock_holder.h"
#include "platform/files/user_lock.h"
#include "platform/hid/hidraw_backend.h"
#include "platform/hid/open_error.h"
#include "platform/hid/udev_rule_place.h"
#include "platform/process/process_scanner.h"
#include "platform/process/user_unit.h"
#include "protocol/clock.h"
#include "session/doctor_checks.h"
#include "session/session.h"

#include <algorithm>

namespace zantor::session {
namespace {

using G = DoctorGrade;

// Run as root: the rule goes where the administrator's rules go, and udev reads it again.
std::string ruleMend(const hid::UdevRulePlace& rule) {
    // An active rule only needs hid::kApplyUdevRules run as root; a shipped but uninstalled one is
    // first copied into /etc/udev/rules.d, its path quoted by shellWord; with neither there is no
    // command to give, so the mend is empty.
    const std::string apply = std::string("sudo sh -c '") + hid::kApplyUdevRules + "'";
    if (!rule.active.empty())
        return apply;
    if (!rule.shipped.empty())
        return "sudo cp " + shellWord(rule.shipped) + " /etc/udev/rules.d/ && " + apply;
    return {};
}

// Grades the rule row: Ok when a rule is active, Ok when none is but the mouse opened anyway, else
// Failure with advice that depends on whether the install left a shipped copy. Callers pass
// mouseOpens true only after every interface of a real mouse opened.
DoctorFinding ruleFinding(const hid::UdevRulePlace& rule, bool mouseOpens) {
    if (!rule.active.empty())
        return {"udev rule", G::Ok, rule.active + " is installed", {}};
    if (mouseOpens)
        return {"udev rule",
                G::Ok,
                std::string(hid::kUdevRuleFile) +
                    " is not installed, yet the mouse opens (another rule, or root)",
                {}};
    return {"udev rule", G::Failure,
            std::string("no ") + hid::kUdevRuleFile +
                " in a folder udev reads: only root may use the mouse" +
                (rule.shipped.empty() ? "; install the package zantorctl (from a build: copy "
                                        "resources/udev/70-zantor.rules of the sources into "
                                        "/etc/udev/rules.d)"
                                      : " (the install left it in " + rule.shipped + ")"),
            ruleMend(rule)};
}

// The tag udev gives a node the rule applied to: access for the user at this computer's seat.
constexpr const char* kSeatTag = "uaccess";

// Why the mouse's node is closed to this user, from the rule and udev's database.
std::string closedBecause(const hid::UdevRulePlace& rule, const hid::HidInterface& interface) {
    // udevTagged answers three ways: nullopt when the tag could not be learned, so both causes are
    // named; false when the node lacks the tag, so udev has not applied the rule; true when it has
    // it, so the user is not the seat's.
    if (rule.active.empty())
        return " (no udev rule gives access)";
    const std::optional<bool> tagged = hid::udevTagged(interface.path, kSeatTag);
    if (!tagged)
        return " although " + rule.active +
               " is installed: udev has not applied it, or this user is not logged in at this "
               "computer";
    if (!*tagged)
        return " although " + rule.active +
               " is installed: udev has not applied it (the node has "
               "no uaccess tag)";
    return " although udev applied " + rule.active +
           " (the node has the uaccess tag): this user is not the one logged in at this "
           "computer (a login over ssh, say)";
}

} // namespace

// Gives two rows, the mouse and then the udev rule. Only the first mouse listed is checked, and
// every one of its interfaces must open; the first that does not decides the mouse row.
std::vector<DoctorFinding> checkMouse(const DoctorSubject& subject) {
    protocol::SteadyClock clock;
    auto backend = makeHidBackend(clock, {.simulate = subject.simulate});
    auto mice = device::listMice(backend->enumerate());
    // When --device matches nothing the list becomes empty, and the row then names the value asked
    // for.
    if (!subject.device.empty()) {
        const std::string choice = device::resolvedChoice(mice, subject.device);
        mice = device::miceNamed(mice, choice);
    }
    const hid::UdevRulePlace rule = hid::UdevRulePlace::ofThisProgram();
    if (mice.empty()) {
        // With --device foo the line reads "no ZANTOR mouse matches --device foo: plug it in ...";
        // without it, "no ZANTOR mouse found: ...".
        const std::string which =
            subject.device.empty() ? std::string() : " matches --device " + subject.device;
        return {{"mouse",
                 G::Failure,
                 "no ZANTOR mouse" + (which.empty() ? std::string(" found") : which) +
                     ": plug it in (zantorctl devices --all lists every HID interface)",
                 {}},
                ruleFinding(rule, false)};
    }
    const device::MouseEntry& mouse = mice.front();
    const std::string label = subject.simulate ? "the simulated mouse" : device::mouseLabel(mouse);
    for (const hid::HidInterface& interface : mouse.interfaces) {
        const device::InterfaceAccess access = device::checkAccess(*backend, interface);
        if (access.canOpen)
            continue;
        // Without a hint the open error stands alone; with one, closedBecause adds the likely
        // cause from the rule and udev's database.
        if (access.hint.empty())
            return {{"mouse",
                     G::Failure,
                     label + ": cannot open " + interface.node + ": " + access.error,
                     {}},
                    ruleFinding(rule, false)};
        return {{"mouse", G::Failure,
                 label + ": cannot open " + interface.node + ": " + access.error +
                     closedBecause(rule, interface),
                 rule.active.empty() || hid::udevTagged(interface.path, kSeatTag).value_or(false)
                     ? std::string()
                     : ruleMend(rule)},
                ruleFinding(rule, false)};
    }
    std::vector<DoctorFinding> found{{"mouse", G::Ok, label + " found; it opens", {}}};
    // A simulated mouse has no node, so its rule row is Ok whatever rules are installed.
    if (subject.simulate)
        found.push_back({"udev rule", G::Ok, "the simulated mouse needs none", {}});
    else
        found.push_back(ruleFinding(rule, true));
    return found;
}

namespace {

// Who holds the host-buttons lock: the window ("zantor") or listen ("zantorctl").
std::string holderName(int pid) {
    // An unreadable process gives an empty name, hence "process 1234"; pid 1234 named zantor gives
    // "the window (pid 1234)".
    const auto process = processOf(pid, "/proc", ProcessReading::kNames);
    const std::string name = process ? process->name : std::string();
    if (name == "zantor")
        return "the window (pid " + std::to_string(pid) + ")";
    if (name == "zantorctl")
        return "zantorctl listen (pid " + std::to_string(pid) + ")";
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// Global links need root and systemctl --global, links of the user's own need systemctl --user;
// with one of each the mend is "sudo systemctl --global reenable U; systemctl --user reenable U",
// and no links give an empty mend.
std::string mendOfLinks(const std::vector<UnitLink>& links) {
    bool user = false, global = false;
    for (const UnitLink& link : links)
        (link.global ? global : user) = true;
    std::string mend;
    if (global)
        mend = std::string("sudo systemctl --global reenable ") + kListenUnit;
    if (user)
        mend += std::string(mend.empty() ? "" : "; ") + "systemctl --user reenable " + kListenUnit;
    return mend;
}

std::string whose(const UnitLink& link) {
    return link.global ? "for every user" : "by you";
}

// Splits the unit's links into good, under a target the unit is wanted by, and stale, under any
// other. Good only is Ok; good and stale is a Warning; stale only is a Failure, both mended by
// re-enabling; no links is Ok without a unit file and a Warning with one.
DoctorFinding unitFinding(const UserUnit& unit) {
    // What the installed unit wants it by; default.target where no unit says (a build tree).
    const std::vector<std::string> right =
        unit.wantedBy.empty() ? std::vector<std::string>{"default.target"} : unit.wantedBy;
    std::vector<UnitLink> good, stale;
    for (const UnitLink& link : unit.links)
        (std::find(right.begin(), right.end(), link.target) != right.end() ? good : stale)
            .push_back(link);
    if (!good.empty() && stale.empty())
        return {"user unit",
                G::Ok,
                std::string(kListenUnit) + " is enabled " + whose(good.front()) + " (" +
                    good.front().target + "): every login starts listen",
                {}};
    if (!good.empty())
        return {"user unit", G::Warning,
                std::string(kListenUnit) + " is enabled by " + good.front().target +
                    " and still linked from " + stale.front().target + " as 0.1.0 enabled it",
                mendOfLinks(stale)};
    if (!stale.empty())
        return {"user unit", G::Failure,
                std::string(kListenUnit) + " is enabled " + whose(stale.front()) + " under " +
                    stale.front().target + ", where 0.1.0 put it, not under " + right.front() +
                    ": logins on a console or sway never start listen",
                mendOfLinks(stale)};
    if (unit.file.empty())
        return {"user unit",
                G::Ok,
                std::string("no ") + kListenUnit +
                    " installed: zantorctl listen runs when you start it",
                {}};
    return {"user unit", G::Warning,
            std::string(kListenUnit) + " is installed but not enabled: no login starts listen",
            std::string("systemctl --user enable --now ") + kListenUnit};
}

} // namespace

std::vector<DoctorFinding> checkButtons(const DoctorSubject& subject) {
    const UserUnit unit = UserUnit::find(kListenUnit, UserUnitFolders::ofThisUser());
    std::vector<DoctorFinding> found;
    const auto lock = UserLock::pathOf(kHostButtonsLock);
    // If the lock's path cannot be had, or lockHolder finds no holder, the row says nothing
    // carries out the buttons.
    if (const auto holder = lock ? lockHolder(*lock) : std::nullopt)
        found.push_back({"buttons",
                         G::Ok,
                         holderName(*holder) +
                             " carries out the host-side buttons (media keys, macros, program "
                             "starts)",
                         {}});
    else
        found.push_back({"buttons", G::Warning,
                         "nothing carries out the host-side buttons (media keys, macros, program "
                         "starts) now: neither the window nor zantorctl listen runs",
                         unit.file.empty()
                             ? subject.command + (subject.simulate ? " --simulate" : "") + " listen"
                             : std::string("systemctl --user start ") + kListenUnit});
    // The unit row comes after the buttons row whether or not anything holds the lock.
    found.push_back(unitFinding(unit));
    return found;
}

std::string shellWord(const std::string& text) {
    // A non-empty word made only of these characters needs no quotes; an empty one is quoted as ''
    // so that it still counts as a word.
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW"
                                                "XYZ0123456789/._-+:@") == std::string::npos)
        return text;
    std::string word = "'";
    // Inside single quotes nothing is special except the quote itself, which closes the quote,
    // adds an escaped one and reopens: it's becomes 'it'\''s'.
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

} // namespace zantor::session
