// Module settings under "Software\Brelix\OrvexKy\Plug-ins\<module name>\[<section>\]" and the module's
// copy of the host options.
#pragma once

#include <string>

#include "picture/options.h"

// Zeroes the record and reads the host options with this module's default checker cell size; a viewer
// path that names no file sets the default-viewer flag. The help opener's copies follow.
void ReadModuleOptions(OptionsRecord* record, int defaultPatternSize);

// The key path of the module's settings (with the section's level when one is given).
std::string ModuleSettingsPath(const char* section);

// The stored text, or the default when missing, with "%OrvexKyDir%" expanded; a text longer than 1023
// bytes is cut there.
std::string ReadModuleSettingString(const char* section, const char* value, const char* defaultText);
// atoi of the stored text: a stored text that is no number gives 0; a missing value gives the default.
int ReadModuleSettingInt(const char* section, const char* value, int defaultValue);
void WriteModuleSettingString(const char* section, const char* value, const std::string& text);
void WriteModuleSettingInt(const char* section, const char* value, int number);
