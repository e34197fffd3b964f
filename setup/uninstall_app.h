// The uninstaller as the desktop starts it: a question that names the installation, the removal by its
// uninstall log, and a closing message that says what could not be removed.
#pragma once

#include <string>

// Answers the program's exit code: 0 removed, 1 not (or not wholly) removed, 2 when the user said no.
int RunUninstallWithWindows(const std::string& logPath);
