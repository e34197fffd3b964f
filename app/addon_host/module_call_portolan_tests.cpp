// The loader search against the suite's own import/export module: a BMP that ImageMagick writes is found
// by the module's loaders and read with its pixels.
#include <gtest/gtest.h>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

TEST(PortolanCalls, ImageMagicksBmpIsFoundAndReadByTheModulesLoaders) {
  TestApplication();
  testsupport::TempSettingsStore store;
  testsupport::TempFolder folder;
  AppliedOptions().KeepPluginsInMem = 0;
  // The module finds the theme library through the product folder.
  WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
  ASSERT_EQ(AddModuleRecord(ORVEX_BINARY_DIR "/product/programs/portolan.ovp", ""), 1);
  const std::string source = folder.File("in.bmp");
  testsupport::ToolOutput("convert -size 5x4 xc:'rgb(10,20,30)' -fill 'rgb(200,100,50)' -draw 'point 4,0' -type TrueColor BMP3:" +
                          testsupport::ShellQuote(source));
  const ModulePictureResult loaded = LoadPictureWithModules(source, true, nullptr);
  ASSERT_NE(loaded.picture, nullptr);
  ASSERT_EQ(loaded.picture->GetWidth(), 5);
  ASSERT_EQ(loaded.picture->GetHeight(), 4);
  const uint8_t* corner = loaded.picture->GetRow(0) + 12;
  EXPECT_EQ(corner[0], 50);
  EXPECT_EQ(corner[2], 200);
  EXPECT_EQ(loaded.picture->GetRow(3)[1], 20);
  FreeModuleList();
}

}  // namespace
