// The desktop's own choice of program for a file's type: the freedesktop MIME application lists
// (mimeapps.list, mimeinfo.cache) and the desktop entries they name. It stands where the classes root of
// the registry knows nothing of a type, as it knows nothing of the desktop's ordinary files.
#pragma once

#include <string>
#include <vector>

// The Exec line of the desktop's default program for the file's type, as its desktop entry holds it;
// empty when the desktop has no program for it that can be started here.
std::string DesktopDefaultCommand(const std::string& path);

// The program and its arguments that open the file with that program; empty when there is none.
std::vector<std::string> DesktopOpenArguments(const std::string& path);

// An entry's Exec line made into a program and its arguments for one file: the line's quoting undone,
// the file's field codes (%f %F %u %U) replaced by the file, the others dropped, the file added at the
// end when no field code takes it. Empty for an empty line or an unfinished quote.
std::vector<std::string> ExecLineArguments(const std::string& exec, const std::string& file);
