// The logo and wallpaper module driven by the host's own generator and saver sequences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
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

const std::string kAubadeKey = std::string(kProductKey) + "Plug-ins\\Brelix Aubade\\";

class AubadeThroughHost : public ::testing::Test {
 protected:
  // Each test starts with an empty module list, because Register is left to the test: settings
  // that the module reads during its init must be written first.
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, kTestProduct);
    // getenv may answer null, and a std::string must not be built from null; an absent PATH is
    // kept as an empty text.
    previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override {
    // The next test reads ModuleList()[0], so no record may be left over. PATH belongs to the
    // whole process and must not keep pointing to this test's temporary folder.
    FreeModuleList();
    setenv("PATH", previousPath_.c_str(), 1);
  }

  // Registers the module kept in memory, so its init chooses the commands the host lists.
  void Register() {
    AppliedOptions().KeepPluginsInMem = 1;
    ASSERT_EQ(AddModuleRecord(kTestProduct + "programs/aubade.ovp", ""), 1);
  }
  // Searches the first module only, by kind and param together, since a generator and a saver
  // share the same param. The pointer belongs to the list and ends with FreeModuleList; null means
  // the command is not listed.
  CModuleCommand* Command(uint32_t kind, uint32_t param) {
    for (auto& command : ModuleList()[0]->commands)
      if (command->Kind() == kind && command->Param() == param) return command.get();
    return nullptr;
  }
  // A gsettings on PATH that logs its arguments and answers `get` with the given value.
  std::string FakeGsettings(const std::string& answer) {
    const std::string bin = folder_.File("bin"), log = folder_.File("gsettings.log");
    std::filesystem::create_directories(bin);
    // The script appends one line to the log per call and prints the answer in single quotes,
    // whatever it was asked. The log comes into being with the first call, so its absence shows
    // that the script was not run.
    testsupport::WriteFileBytes(bin + "/gsettings", "#!/bin/sh\necho \"$@\" >> '" + log + "'\necho \"'" + answer + "'\"\n");
    chmod((bin + "/gsettings").c_str(), 0755);
    setenv("PATH", (bin + ":" + previousPath_).c_str(), 1);
    return log;
  }
  static void ClickWhenDialogShows(int id) {
    // Saving blocks inside the modal dialog, so the click is queued beforehand and runs in the
    // dialog's own event loop. It fires a single time and has to be queued again for each save.
    QTimer::singleShot(0, [id] {
      if (QWidget* dialog = QApplication::activeModalWidget()) QTest::mouseClick(FindControl(dialog, id), Qt::LeftButton);
    });
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempDataHome data_;
  testsupport::TempFolder folder_;
  std::string previousPath_;
};

TEST_F(AubadeThroughHost, LogoCommandsAreListedOnlyWhileALogoFolderIsSet) {
  Register();
  ASSERT_EQ(ModuleList()[0]->commands.size(), 2u);
  EXPECT_NE(Command(kCommandGenerator, 3), nullptr);
  EXPECT_NE(Command(kCommandSaver, 3), nullptr);
  // The list is emptied first so that the new record is again at index 0; the second registration
  // then sees LogoDir and lists six commands more.
  FreeModuleList();
  WriteRegistryString(RegistryRoot::CurrentUser, kAubadeKey, "LogoDir", folder_.Path().string());
  Register();
  EXPECT_EQ(ModuleList()[0]->commands.size(), 8u);
}

TEST_F(AubadeThroughHost, SavesAPictureAsTheEndPictureAndGeneratesItBack) {
  WriteRegistryString(RegistryRoot::CurrentUser, kAubadeKey, "LogoDir", folder_.Path().string());
  Register();
  // No start-up file: the size is still announced, the rendering fails.
  EXPECT_EQ(RunGeneratorCommand(*Command(kCommandGenerator, 0)).picture, nullptr);

  // 640 x 480 goes in while 320 x 400 is expected back, so the size has to change on the way.
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 640, 480, false));
  EXPECT_EQ(ModuleFilterText(*Command(kCommandSaver, 1)), "");
  EXPECT_EQ(SaveWithModule(*Command(kCommandSaver, 1), &picture, nullptr).result, 1);
  const std::string file = folder_.File("logow.sys");
  ASSERT_EQ(std::filesystem::file_size(file), 129078u);

  const ModulePictureResult back = RunGeneratorCommand(*Command(kCommandGenerator, 1));
  ASSERT_NE(back.picture, nullptr);
  ASSERT_EQ(back.picture->GetWidth(), 320);
  ASSERT_EQ(back.picture->GetHeight(), 400);
  // A separate decoder reads the same file, so a mistake shared by the saver and the generator
  // would still show.
  const testsupport::RgbImage theirs = testsupport::DecodeWithImageMagick(file);
  ASSERT_EQ(theirs.width, 320);
  // Samples 58 rows by 64 columns. Picture rows hold blue, green, red, the decoded image red
  // first: for x = 5 and c = 0 the red byte is 3 * 5 + 2 = 17.
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 320; x += 5)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(back.picture->GetRow(y)[3 * x + 2 - c], theirs.Pixel(x, y)[c]);
}

TEST_F(AubadeThroughHost, TheWallpaperSaverWritesOnlyAfterOkAndTheGeneratorReadsItBack) {
  Register();
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 64, 48, false));
  const std::string target = (data_.Path() / "orvexky" / "AbBackPic.Bmp").string();
  const std::string log = FakeGsettings("file://" + target);

  // Both buttons end in the result -1, so only the file and the log tell 1016, which writes
  // nothing, from 1015, which saves.
  ClickWhenDialogShows(1016);
  EXPECT_EQ(SaveWithModule(*Command(kCommandSaver, 3), &picture, nullptr).result, -1);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(log));

  ClickWhenDialogShows(1015);
  EXPECT_EQ(SaveWithModule(*Command(kCommandSaver, 3), &picture, nullptr).result, -1);
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_NE(testsupport::ReadFileBytes(log).find("set org.gnome.desktop.background picture-uri file://" + target),
            std::string::npos);

  const ModulePictureResult back = RunGeneratorCommand(*Command(kCommandGenerator, 3));
  ASSERT_NE(back.picture, nullptr);
  back.picture->FreeAlpha();  // the host gives every generated picture an opaque alpha plane
  EXPECT_TRUE(testsupport::SamePixels(*back.picture, picture));
}

TEST_F(AubadeThroughHost, StretchDisablesTheSizeAndWritesTheScreenSize) {
  Register();
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 64, 48, false));
  const std::string log = FakeGsettings("");
  // Starts true, so the test fails when the timer finds no dialog.
  bool sizeEnabled = true;
  QTimer::singleShot(0, [&sizeEnabled] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    QTest::mouseClick(FindControl(dialog, 1001), Qt::LeftButton, {}, QPoint(4, 4));
    // Read between the two clicks, while the dialog is still open; it turns false only when both
    // controls are disabled.
    sizeEnabled = FindControl(dialog, 1004)->isEnabled() || FindControl(dialog, 1009)->isEnabled();
    QTest::mouseClick(FindControl(dialog, 1015), Qt::LeftButton);
  });
  EXPECT_EQ(SaveWithModule(*Command(kCommandSaver, 3), &picture, nullptr).result, -1);
  EXPECT_FALSE(sizeEnabled);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const auto size = testsupport::IdentifySize((data_.Path() / "orvexky" / "AbBackPic.Bmp").string());
  EXPECT_EQ(size, std::make_pair(screen.width(), screen.height()));
  EXPECT_NE(testsupport::ReadFileBytes(log).find("picture-options stretched"), std::string::npos);
}

}  // namespace
