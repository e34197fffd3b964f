// Starting a program with an argument list, never through a shell.
#pragma once

#include <string>
#include <vector>

// Starts the program in the working folder. Without noWait the call returns once the program has ended
// (its exit is waited for by the process API, not polled). 1 when started (and ended), 0 when it cannot be
// started, with the system's reason in `why` when asked for.
int StartProcess(bool noWait, const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder, std::string* why = nullptr);

// Why the file cannot be started as a program (it is missing, not a file, or its user may not run it), in
// the system's words; empty when it can.
std::string WhyProgramCannotRun(const std::string& program);
