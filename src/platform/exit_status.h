#pragma once

namespace zantor {

// The exit statuses of both programs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;       // the command failed, or the program could not start
inline constexpr int kExitNoMouse = 2;     // no mouse was found where one is needed
inline constexpr int kExitNoSuchMouse = 3; // the mouse asked for (--device) is not plugged in
inline constexpr int kExitUsage = 64;      // the arguments make no sense (EX_USAGE)

} // namespace zantor
