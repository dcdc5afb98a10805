#pragma once

namespace zantor {

// Whether there is a session bus that does not answer: it does not authenticate and say hello
// within openSessionBus()'s bounds. Asked once per run, for toolkits whose own connection would
// wait on such a bus without a limit: they are kept from it. False without any session bus (a
// toolkit fails at once then) and with one that answers.
bool sessionBusHangs();

// Where the session bus hangs, says so on standard error and points DBUS_SESSION_BUS_ADDRESS at
// nothing, so that every later connection (the toolkit's accessibility and tray among them) fails
// at once instead of waiting. Call it before any thread starts: it changes the environment.
void keepFromHungSessionBus(const char* program);

} // namespace zantor
