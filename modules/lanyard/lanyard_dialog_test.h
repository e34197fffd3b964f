// The start the web module's dialog tests share: the application, the product folder and the module's own
// frame, so that the dialogs draw with the theme's pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "modframe/module_frame.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "vyx/testdata/qt_application.h"

inline void StartLanyardForDialogs() {
  TestApplication();
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue,
                      std::string(ORVEX_BINARY_DIR) + "/product/");
  ASSERT_EQ(RunModuleInit({"Brelix Lanyard", 8, {}}), 1);
}
