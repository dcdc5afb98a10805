/*
 * Runs the automatic profiles from the owner's event loop. A file watch triggers reload, which
 * rereads the rules, rebuilds the ProgramRuleIndex against the game library, opens the focus
 * source and marks a decision as pending. process drains focus changes, holds back a "no window"
 * report for kNoWindowHold, scans processes when due and calls decide when anything changed.
 * decide prefers the first rule matching the focused window's names, otherwise the lowest rule
 * index held by a running process in matched_, and passes it to AutoProfileSwitch, which calls
 * switchTo only for a real switch. With no rules, all of this state is dropped.
 */
#include "session/auto_profile_service.h"

#include "platform/log.h"

#include <algorithm>
#include <utility>

namespace zantor::session {
namespace {

// Caps the rereads in one process call, so a steady stream of focus changes cannot keep it
// looping.
constexpr int kFocusRounds = 4;

} // namespace

AutoProfileService::AutoProfileService(profile::ProfileStore& profiles, std::string file,
                                       Hooks hooks)
    : profiles_(profiles), file_(std::move(file)), hooks_(std::move(hooks)), home_(userHome()),
      games_(home_) {
    // Without a watch, the rules are read only by the reload below.
    if (auto watch = FileWatch::open(file_))
        watch_.emplace(std::move(*watch));
    else
        logDebug("automatic profiles: rules read only at start: %s", watch.error().message.c_str());
    reload();
}

void AutoProfileService::reload() {
    std::vector<std::string> problems;
    settings_ = loadAutoProfiles(profiles_, file_, &problems);
    for (const std::string& problem : problems)
        logDebug("automatic profiles: %s", problem.c_str());
    if (hooks_.reloaded)
        hooks_.reloaded(settings_);
    // With focus_ and nextScan_ cleared, timeout gives nullopt and fds leaves only the watch;
    // decide then sees no rule, so an active switch is undone.
    if (settings_.rules.empty()) {
        index_ = ProgramRuleIndex();
        focus_.reset();
        focusedNames_.clear();
        runningRule_.reset();
        matched_.clear();
        table_ = ProcessTable();
        nextScan_.reset();
        noWindowUntil_.reset();
        decide(); // the last rule gone: back to the configuration before the switch
        return;
    }
    // Rules may name installed games: the libraries as installed now.
    if (hooks_.gameLibrary)
        hookLibrary_ = hooks_.gameLibrary();
    else
        refreshGames();
    // The index is built after the library is read, so rules naming games resolve against the
    // games installed now.
    index_ = ProgramRuleIndex(settings_.rules, library(), home_);
    // The focus source is opened only when there is none yet; reading it at once gives the first
    // decision current names.
    if (!focus_ && hooks_.openFocus) {
        focus_ = hooks_.openFocus();
        readFocus();
    }
    // The decision is deferred to process: the pending flag makes the next scan look every process
    // up again under the new index, and a minimum time makes timeout return zero.
    decidePending_ = true;
    nextScan_ = Clock::time_point::min(); // at once
}

std::vector<int> AutoProfileService::fds() const {
    std::vector<int> fds;
    if (watch_)
        fds.push_back(watch_->fd());
    // A focus source with a negative fd is left out of the wait set.
    if (focus_ && focus_->fd() >= 0)
        fds.push_back(focus_->fd());
    return fds;
}

std::optional<AutoProfileService::Clock::duration>
AutoProfileService::timeout(Clock::time_point now) const {
    std::optional<Clock::duration> first;
    // The earlier of the two deadlines; one already past gives zero, never a negative wait.
    for (const auto& due : {nextScan_, noWindowUntil_})
        if (due) {
            const Clock::duration left = *due > now ? *due - now : Clock::duration::zero();
            first = first ? std::min(*first, left) : left;
        }
    return first;
}

void AutoProfileService::process(Clock::time_point now) {
    // Reloading first means the scan and the decision in this same call use the new rules.
    if (watch_ && watch_->takeChange())
        reload();
    bool changed = false;
    if (focus_ && focus_->takeChange()) {
        // Reading the focused window waits for replies; a change that arrives meanwhile is
        // queued without waking the fd again, so take it now (a few rounds at most).
        for (int round = 0; round < kFocusRounds; ++round) {
            readFocus();
            if (!focus_->takeChange())
                break;
        }
        // A report with a window cancels any running hold; a first empty report starts one of 300
        // ms.
        if (!focusedNames_.empty())
            noWindowUntil_.reset();
        else if (!noWindowUntil_) // the first "no window" sets the bound; more do not extend it
            noWindowUntil_ = now + kNoWindowHold;
        changed = true;
    }
    if (nextScan_ && *nextScan_ <= now) {
        changed = scan() || changed;
        // Counted from now rather than from the missed due time, so a late call does not cause
        // catch-up scans.
        nextScan_ = now + kScanInterval;
    }
    // While the hold runs, no decision is made, even after a scan change; since changed is set
    // when the hold ends, the timeout wakeup makes that decision.
    if (noWindowUntil_) {
        if (*noWindowUntil_ > now)
            return; // the hold's end decides, with what is known then
        noWindowUntil_.reset();
        changed = true;
    }
    // The pending flag is cleared only here, after scan has used it to decide between relooking
    // every process and reading only the changes.
    if (changed || std::exchange(decidePending_, false))
        decide();
}

const GameLibrary& AutoProfileService::library() const {
    return hooks_.gameLibrary ? hookLibrary_ : games_.library();
}

bool AutoProfileService::refreshGames() {
    if (!games_.refresh())
        return false;
    for (const std::string& problem : games_.library().problems)
        logDebug("automatic profiles: game library: %s", problem.c_str());
    return true;
}

bool AutoProfileService::scan() {
    const auto before = runningRule_;
    // A game installed, removed or renamed: every process is looked up again.
    if (!hooks_.gameLibrary && ++scansSinceGames_ >= kGamesCheckEvery) {
        scansSinceGames_ = 0;
        if (refreshGames()) {
            index_ = ProgramRuleIndex(settings_.rules, library(), home_);
            decidePending_ = true;
            readFocus();
        }
    }
    // A hook scan returns every process, so it always counts as a change and each scan leads to a
    // decision.
    if (hooks_.scan) {
        runningRule_ = index_.firstRunning(hooks_.scan());
        return true;
    }
    const ProcessTable::Changes changes = table_.refresh();
    if (decidePending_) { // the rules changed: every process is looked up again
        matched_.clear();
        // Dropping all watches before relooking means only processes that still match are watched
        // again through note.
        table_.unwatchAll();
        for (const RunningProcess& process : table_.processes())
            note(process);
    } else {
        for (const int pid : changes.gone)
            matched_.erase(pid);
        for (const RunningProcess& process : changes.seen)
            note(process);
    }
    runningRule_.reset();
    // The smallest index is the first-listed rule: matched_ holding {10→3, 20→1} gives rule 1.
    for (const auto& [pid, rule] : matched_)
        runningRule_ = std::min(runningRule_.value_or(rule), rule);
    return runningRule_ != before;
}

void AutoProfileService::note(const RunningProcess& process) {
    // The erase drops an entry left for this pid when the process now matches no rule.
    if (const auto rule = index_.ruleOf(process)) {
        matched_[process.pid] = *rule;
        table_.watch(process.pid); // its end changes the decision
    } else {
        matched_.erase(process.pid);
    }
}

void AutoProfileService::readFocus() {
    // Cleared first, so a missing window leaves the names empty, which process treats as "no
    // window".
    focusedNames_.clear();
    const auto window = focus_ ? focus_->focused() : std::nullopt;
    if (!window)
        return;
    focusedNames_ = {window->instance, window->windowClass};
    // Without a positive pid, only the window instance and class are matched.
    if (window->pid > 0)
        if (const auto process = processOf(window->pid))
            for (std::string& name : index_.namesOf(*process))
                focusedNames_.push_back(std::move(name));
}

void AutoProfileService::decide() {
    decidePending_ = false;
    // A focused match wins over a running one, whatever their order in the list.
    auto rule = index_.firstMatch(focusedNames_);
    if (!rule)
        rule = runningRule_;
    // The pointer into settings_.rules is used only in the call below, before the rules can
    // change.
    const AutoProfileRule* deciding = rule ? &settings_.rules[*rule] : nullptr;
    if (const auto to = switch_.update(deciding, hooks_.currentConfig(), settings_.defaultConfig))
        hooks_.switchTo(*to);
}

} // namespace zantor::session
