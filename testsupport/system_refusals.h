// Refusals a test asks of the system for the thread that calls these (and the programs it starts): a
// system call that fails with a chosen error, and file permissions that hold for root as for anyone.
// They stay with the thread: call them on a thread or in a child process of the test's own.
#pragma once

namespace testsupport {

// Every later call of the system call `number` (SYS_...) fails with `error`, for good. False when the
// filter cannot be installed.
bool FailSystemCall(long number, int error);

// File permissions hold: the rights to pass over them are dropped from the thread's effective set, so that
// a test that runs as root meets a folder it cannot write as any user does. False when they cannot be
// dropped.
bool MeetFilePermissions();

}  // namespace testsupport
