// A request from outside to end the program (SIGTERM, SIGINT, SIGHUP), turned into something the
// message loop can see: the program then ends through its own loop, its windows destroyed, the
// pointer released and no file half written, instead of dying where it stands.
#pragma once

namespace win16::driver {

// Installs the handlers; once per process, by the program's start-up (not by tests).
void catch_termination_signals();

// Whether a termination signal has arrived.
bool termination_requested();

// A descriptor that becomes readable when a signal arrives, for a driver's wait; -1 when the
// handlers are not installed.
int termination_fd();

}  // namespace win16::driver
