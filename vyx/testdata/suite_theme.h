// Binds the suite's own theme library from the build tree through the current settings store.
#pragma once

#include <string>

#include "picture/registry.h"
#include "picture/settings.h"
#include "vyx/theme_client.h"

inline int BindSuiteTheme() {
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile",
                      std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm");
  return Theme().Load(kDefaultThemePath);
}
