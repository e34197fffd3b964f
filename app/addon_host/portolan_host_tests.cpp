// The universal import/export module driven by the host's own call sequences: the files the main program
// opens and saves go through portolan.ovp.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "formats/format_test_support.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "app/addon_host/testdata/test_product.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace {

using testsupport::RunTool;
using testsupport::ShellQuote;


// The reference is ImageMagick's decoding of the same file, so loss that happened while the file
// was written, such as GIF colour reduction, does not count as a difference.
int LargestDifference(const CPicture& picture, const std::string& path) {
  return testsupport::LargestDifference(picture, testsupport::DecodeWithImageMagick(path));
}

// Registers one module for each test and frees the list afterwards, so ModuleList()[0] is the
// module under test.
class PortolanThroughHost : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, kTestProduct);
    AppliedOptions().KeepPluginsInMem = 0;
    // A fatal failure in SetUp skips the test body, so ModuleList()[0] is not indexed when the
    // module could not be added.
    ASSERT_EQ(AddModuleRecord(kTestProduct + "programs/portolan.ovp", ""), 1);
  }
  void TearDown() override { FreeModuleList(); }

  // Answers null when no saver has this parameter, so callers assert before using it. The command
  // list keeps ownership; the pointer must not be used after FreeModuleList.
  CModuleCommand* Saver(uint32_t param) {
    for (auto& command : ModuleList()[0]->commands)
      if (command->Kind() == kCommandSaver && command->Param() == param) return command.get();
    return nullptr;
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
};

TEST_F(PortolanThroughHost, TheProgramOpensEveryFormatPortolanReads) {
  const std::string source = formats_test::MakeSource(folder_, 30, 20);
  const std::string ppm = formats_test::Convert(folder_, source, "", "ppm:s.ppm");
  // Written uncompressed first because tiffcp below makes the LZW file from it.
  const std::string plainTiff = formats_test::Convert(folder_, source, "-compress none", "tif:plain.tif");
  const std::string exif = folder_.File("exif.jpg"), lzw = folder_.File("lzw.tif");
  ASSERT_EQ(RunTool("cjpeg -quality 95 -outfile " + ShellQuote(exif) + " " + ShellQuote(ppm)), 0);
  // Removing JFIF and setting a Make tag leaves a JPEG whose metadata is an Exif block.
  ASSERT_EQ(RunTool("exiftool -q -overwrite_original -JFIF:all= -Make=Orvex " + ShellQuote(exif)), 0);
  ASSERT_EQ(RunTool("tiffcp -c lzw " + ShellQuote(plainTiff) + " " + ShellQuote(lzw)), 0);
  // The tolerance is the largest difference allowed. The JPEG gets 40 because decoders of a lossy
  // format need not agree exactly; the other files must match exactly.
  struct Case {
    std::string path;
    int tolerance;
  } cases[] = {{formats_test::Convert(folder_, source, "", "bmp3:a.bmp"), 0},
               {formats_test::Convert(folder_, source, "", "tga:a.tga"), 0},
               {formats_test::Convert(folder_, source, "", "gif:a.gif"), 0},
               {formats_test::Convert(folder_, source, "", "png:a.png"), 0},
               {formats_test::Convert(folder_, source, "-alpha off", "ico:a.ico"), 0},
               {plainTiff, 0},
               {lzw, 0},
               {exif, 40}};
  for (const Case& c : cases) {
    const ModulePictureResult result = LoadPictureWithModules(c.path, true, nullptr);
    // A file that does not load ends the test, since the next line dereferences the picture; a
    // mere difference lets the remaining formats run.
    ASSERT_NE(result.picture, nullptr) << c.path;
    EXPECT_LE(LargestDifference(*result.picture, c.path), c.tolerance) << c.path;
  }
}

TEST_F(PortolanThroughHost, APictureReadAtASmallerDepthThanItsProbeToldKeepsTheProbedDepth) {
  // The probe tells 8 bits; the reader records the file's table of 8 colours.
  const std::string source = formats_test::MakeSource(folder_, 30, 20);
  const std::string gif = formats_test::Convert(folder_, source, "-colors 8", "gif:eight.gif");
  const ModulePictureResult result = LoadPictureWithModules(gif, true, nullptr);
  ASSERT_NE(result.picture, nullptr);
  const CPicture& picture = *result.picture;
  EXPECT_EQ(picture.GetBitCount(), 8);
  ASSERT_EQ(picture.GetPaletteCount(), 256);
  const uint8_t black[3] = {0, 0, 0};
  // Entry 8 is the first after the file's eight colours, at byte 3 * 8 = 24 of the palette, and is
  // expected to be black padding.
  EXPECT_EQ(std::memcmp(picture.GetPalette() + 3 * 8, black, 3), 0);
  // The last pixel of the 30 x 20 picture.
  EXPECT_EQ(picture.GetAlpha(29, 19), 255);
  EXPECT_EQ(picture.GetFilePath(), gif);
}

TEST_F(PortolanThroughHost, TheProgramSavesThroughPortolansSavers) {
  CPicture picture;
  testsupport::FillPattern(picture, 21, 13, false);
  const std::string pcx = folder_.File("s.pcx");
  CModuleCommand* pcxSaver = Saver(3);
  ASSERT_NE(pcxSaver, nullptr);
  EXPECT_EQ(SaveWithModule(*pcxSaver, &picture, pcx.c_str()).result, 1);
  const ModulePictureResult back = LoadPictureWithModules(pcx, true, nullptr);
  ASSERT_NE(back.picture, nullptr);
  // Compares what the host read back with the outside decoder's view of the same file.
  EXPECT_EQ(LargestDifference(*back.picture, pcx), 0);

  const std::string tif = folder_.File("s.tif");
  // Queued before the save because the saver's modal dialog blocks SaveWithModule; the timer fires
  // inside the dialog's own event loop. Without a modal window the lambda does nothing.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget())
      QTest::mouseClick(FindControl(dialog, 1036), Qt::LeftButton);
  });
  CModuleCommand* tiffSaver = Saver(9);
  ASSERT_NE(tiffSaver, nullptr);
  EXPECT_EQ(SaveWithModule(*tiffSaver, &picture, tif.c_str()).result, 1);
  // With -D tiffinfo also reads and decompresses the image data, so a file with a good directory
  // but broken strips fails here.
  EXPECT_EQ(RunTool("tiffinfo -D " + ShellQuote(tif) + " >/dev/null 2>&1"), 0);
  // Measured against the picture that was saved, so the TIFF must keep its pixels exactly.
  EXPECT_EQ(LargestDifference(picture, tif), 0);
}

}  // namespace
