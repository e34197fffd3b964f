/*
 * Reads and writes a module's settings as text under a key path built from ModuleName(), so the
 * name must be set before these calls. Integers take the same path as strings, as decimal text.
 * The host options are loaded separately, into a record the caller owns.
 */
#include "modframe/module_settings.h"

#include <cstdlib>

#include "modframe/module_frame.h"
#include "picture/registry.h"
#include "picture/settings.h"

namespace {

constexpr size_t kSettingTextLimit = 1023;

}  // namespace

void ReadModuleOptions(OptionsRecord* record, int defaultPatternSize) {
  // Has to precede LoadOptions, which is not handed the cell size itself.
  SetOptionsDeliverable(defaultPatternSize, false);
  LoadOptions(*record);
}

std::string ModuleSettingsPath(const char* section) {
  std::string path = std::string(kProductKey) + "Plug-ins\\" + ModuleName() + "\\";
  // Null stops at the module's own level. An empty section would still add a backslash.
  if (section != nullptr) path += std::string(section) + "\\";
  return path;
}

std::string ReadModuleSettingString(const char* section, const char* value, const char* defaultText) {
  std::string text = ReadRegistryString(RegistryRoot::CurrentUser, ModuleSettingsPath(section), value,
                                        defaultText ? defaultText : "");
  ExpandProductDir(text);
  // The cut follows the expansion, so the limit holds for the expanded text.
  if (text.size() > kSettingTextLimit) text.resize(kSettingTextLimit);
  return text;
}

int ReadModuleSettingInt(const char* section, const char* value, int defaultValue) {
  // A default of 12 travels as "12" and comes back through atoi as 12.
  return std::atoi(ReadModuleSettingString(section, value, std::to_string(defaultValue).c_str()).c_str());
}

void WriteModuleSettingString(const char* section, const char* value, const std::string& text) {
  WriteRegistryString(RegistryRoot::CurrentUser, ModuleSettingsPath(section), value, text);
}

void WriteModuleSettingInt(const char* section, const char* value, int number) {
  WriteModuleSettingString(section, value, std::to_string(number));
}
