// Settings keys the installation writes and the uninstaller removes.
#pragma once

// Under the current user: the suite's keys ("Software\Brelix\" + the script's Registers text) and the
// record of each installed program's path (value named after the program).
inline constexpr const char* kBrelixKey = "Software\\Brelix\\";
inline constexpr const char* kInstalledProgramsKey = "Software\\Brelix\\Software";
// Under the local machine: one key per installed product with its display name and uninstall command.
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
