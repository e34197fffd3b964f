// Button description files (.lbd): the button settings in the profile file layout, sections Header,
// Options and one per side.
#pragma once

#include <string>

#include "modules/lanyard/webtools/button_settings.h"

// 1 when the file was written, 0 when it cannot be created.
int SaveButtonFile(const std::string& path, const ButtonSettings* settings);
// 0 when the file cannot be opened; missing values take the defaults. The name is not touched.
int LoadButtonFile(const std::string& path, ButtonSettings* settings);
