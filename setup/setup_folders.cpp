/*
 * Works out the per-user folders the setup writes to, from the environment, the home folder and
 * the recorded settings.
 */
#include "setup/setup_folders.h"

#include <cstdlib>

#include "platform/paths.h"
#include "platform/registry_store.h"
#include "setup/setup_keys.h"
#include "setup/setup_paths.h"

std::string ApplicationsFolder() {
  // An empty or relative value is ignored, as the XDG specification requires.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
    return JoinSetupPath(data, "applications");
  return JoinSetupPath(platform::HomeFolder(), ".local/share/applications");
}

std::string SetupDataFolder() { return platform::UserDataFolder(); }

std::string SetupSystemFolder() { return JoinSetupPath(SetupDataFolder(), "system"); }

std::string DefaultInstallFolder(const std::string& programName) {
  // Spelled as a program path, so default and recorded path lose the same two levels:
  // .../OrvexKy/programs/orvexky gives .../OrvexKy.
  std::string program = JoinSetupPath(platform::HomeFolder(), ".local/opt/Brelix/OrvexKy/programs/orvexky");
  if (!programName.empty())
    if (auto earlier = platform::RegistryReadValue(platform::RegistryRoot::CurrentUser, kInstalledProgramsKey,
                                                   programName);
        earlier && !earlier->empty())
      program = *earlier;
  return FolderOf(FolderOf(program));
}
