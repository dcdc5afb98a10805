#pragma once

#include "session/doctor.h"

#include <string>
#include <vector>

// The rows of the doctor's table, by concern: the mouse and who carries out its buttons
// (doctor_device_checks.cpp), the desktop's services (doctor_desktop_checks.cpp), the user's
// files (doctor_file_checks.cpp).
namespace zantor::session {

// Found, opens (the udev rule installed and applied).
std::vector<DoctorFinding> checkMouse(const DoctorSubject& subject);
// The window or listen running; the user unit enabled, and by which target.
std::vector<DoctorFinding> checkButtons(const DoctorSubject& subject);
// What follows the focused window on this desktop, and whether it answers.
std::vector<DoctorFinding> checkFocus(const DoctorSubject& subject);
std::vector<DoctorFinding> checkTray(const DoctorSubject& subject);
std::vector<DoctorFinding> checkNotifications(const DoctorSubject& subject);
std::vector<DoctorFinding> checkRealtime(const DoctorSubject& subject);
// The desktop's pointer-settings helper answers a read.
std::vector<DoctorFinding> checkPointerSettings(const DoctorSubject& subject);
// The home's privacy; config.ini, the macro libraries and the history whole.
std::vector<DoctorFinding> checkFiles(const DoctorSubject& subject);

// A path as one word of a shell command.
std::string shellWord(const std::string& text);

} // namespace zantor::session
