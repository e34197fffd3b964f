// Removing an installation by its uninstall log: the files it lists, the folders they leave empty, the
// settings keys, the uninstall entry and the record of the installed program, the settings store's files
// once they hold nothing, then the log itself.
#pragma once

#include <string>
#include <vector>

// Answers 1 when the log was read (the things that could not be removed are listed in failures), 0 when
// it cannot be read.
int RunUninstall(const std::string& logPath, std::vector<std::string>* failures);
