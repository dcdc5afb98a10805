#pragma once

#include "platform/desktop/desktop.h"
#include "platform/desktop/focus/focus_source.h"
#include "platform/result.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zantor {

// The focused window of KDE Plasma (KWin 5.27 and 6): the KWin script at `scriptPath` is
// loaded over D-Bus once the focus service owns its name, reports every activation to it, and
// is unloaded when the source ends. Null without KWin on the session bus or with the service
// taken by another program, or when KWin did not run the script (it drops one it cannot read,
// yet loadScript gives an id and start succeeds: isScriptLoaded tells).
std::unique_ptr<FocusSource> openKwinFocus(const std::string& scriptPath);

// Whether the last try of this process to run the script was refused by KWin.
bool kwinFocusScriptRefused();

// Whether KWin runs the script now (a running window or listen loads it), asked on a bus
// connection of its own that waits at most `timeoutMs` at each step.
Result<bool> kwinFocusScriptLoaded(int timeoutMs);

// The name KWin knows the script by.
inline constexpr const char* kKwinFocusScript = "zantor-focus";

// The KWin script in the first of the read-only data folders where it can be read (KWin
// silently drops a script it cannot read, or an empty one); nullopt when none.
std::optional<std::string> kwinFocusScript(const std::vector<std::string>& dataRoots);

// KDE Plasma's row: the KWin script, loaded while the program follows rules.
extern const DesktopFocus kKwinScriptFocus;

} // namespace zantor
