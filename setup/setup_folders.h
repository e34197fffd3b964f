// Where the setup puts what a Windows installation put into system places: the menu shortcuts go to the
// user's applications folder, the uninstall folder and the system section's files to the suite's data
// folder.
#pragma once

#include <string>

// $XDG_DATA_HOME/applications, else ~/.local/share/applications.
std::string ApplicationsFolder();
// The folder that holds the uninstall folders (the suite's per-user data folder).
std::string SetupDataFolder();
// Where the "System" section's files go: "system" in the suite's data folder.
std::string SetupSystemFolder();
// The install folder offered first: the one of the earlier installation recorded in the settings (the
// folder two levels above its program file), else ~/.local/opt/Brelix/OrvexKy.
std::string DefaultInstallFolder(const std::string& programName);
