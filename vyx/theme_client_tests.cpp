/*
 * Tests loading, binding and rendering against small libraries built for the purpose, and against
 * the product's own theme. The fixture points the product directory at a temporary folder, so the
 * default path leads to whatever library a test installs there, or to nothing. Some tests load a
 * client of their own; those for rendering and for the error message go through the process-wide
 * one, which TearDown frees.
 */
#include "vyx/theme_client.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <filesystem>

#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

const std::string kTests = std::string(ORVEX_BINARY_DIR) + "/tests/";
const std::string kProductTheme = std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm";

// A settings store and an installation folder of its own, with the given library as the default theme.
class ThemeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    std::filesystem::create_directories(folder_.Path() / "programs");
    // The default path starts with the product directory's token, so this value decides where Load
    // looks for the default library.
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, folder_.Path().string());
  }
  // The process-wide client outlives a test, so it is unbound here for the next one to start with
  // nothing loaded.
  void TearDown() override { Theme().Free(); }
  void InstallDefault(const std::string& library) {
    std::filesystem::copy_file(library, folder_.Path() / "programs" / "ovxtheme.xtm");
  }
  std::string StoredThemeFile() {
    // The fallback text tells a value that was never written from one that was.
    return ReadRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", "<none>");
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
};

TEST_F(ThemeFixture, DefaultLibraryIsLoadedAndRememberedUnexpanded) {
  InstallDefault(kTests + "test_theme_full.xtm");
  ThemeClient client;
  EXPECT_EQ(client.Load(kDefaultThemePath), 1);
  EXPECT_EQ(client.IsLoaded(), 1);
  // deleteTheme is the last function bound, so it stands for all five.
  EXPECT_NE(client.deleteTheme, nullptr);
  EXPECT_EQ(StoredThemeFile(), "%OrvexKyDir%programs\\ovxtheme.xtm");
}

TEST_F(ThemeFixture, StoredLibraryElsewhereWinsAndStaysStored) {
  // No default is installed here, so a successful load can only come from the stored path.
  const std::string elsewhere = kTests + "test_theme_full.xtm";
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", elsewhere);
  ThemeClient client;
  EXPECT_EQ(client.Load(kDefaultThemePath), 1);
  EXPECT_EQ(client.library.Path(), elsewhere);
  EXPECT_EQ(StoredThemeFile(), elsewhere);
}

TEST_F(ThemeFixture, MissingLibrariesLeaveNothingBoundAndTheValueUnchanged) {
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", "/nowhere/theme.xtm");
  ThemeClient client;
  EXPECT_EQ(client.Load(kDefaultThemePath), 0);
  EXPECT_EQ(client.IsLoaded(), 0);
  EXPECT_EQ(client.getPicture, nullptr);
  EXPECT_EQ(StoredThemeFile(), "/nowhere/theme.xtm");
}

TEST_F(ThemeFixture, ALibraryWithFourOfTheFiveEntryPointsIsReleased) {
  // This library lacks only vyxDeleteTheme, the last one looked up, so four pointers are already
  // set when binding fails and have to be cleared again.
  InstallDefault(kTests + "test_theme_four.xtm");
  ThemeClient client;
  EXPECT_EQ(client.Load(kDefaultThemePath), 0);
  EXPECT_EQ(client.IsLoaded(), 0);
  EXPECT_EQ(client.getPicture, nullptr);
  EXPECT_EQ(client.deletePicture, nullptr);
}

TEST_F(ThemeFixture, FailureIsToldAsAFatalError) {
  InstallDefault(kTests + "test_theme_four.xtm");
  QString title;
  QString text;
  // Queued beforehand because the message box blocks inside LoadThemeOrReport: its event loop runs
  // this, and accept lets the call return.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      box->accept();
    }
  });
  EXPECT_EQ(LoadThemeOrReport(), 0);
  EXPECT_EQ(Theme().IsLoaded(), 0);
  EXPECT_EQ(title, "FATAL ERROR");
  EXPECT_EQ(text, "Cannot Load Thematic Library.");
}

TEST_F(ThemeFixture, RenderFitsThePictureAndComposesItOverTheBackground) {
  InstallDefault(kTests + "test_theme_full.xtm");
  ASSERT_EQ(Theme().Load(kDefaultThemePath), 1);
  struct Case {
    // Key 1 is 32 x 16 and key 2 is 16 x 16. The factors are 0.625, 2.5 (enlarged) and min(2, 0.5)
    // = 0.5.
    int key, width, height, expectWidth, expectHeight;
  } cases[] = {{1, 20, 20, 20, 10}, {2, 40, 40, 40, 40}, {1, 64, 8, 16, 8}};
  for (const Case& c : cases) {
    CPicture out;
    RenderThemePicture(c.key, &out, c.width, c.height, QColor(0, 128, 0));
    EXPECT_EQ(out.GetWidth(), c.expectWidth) << c.key;
    EXPECT_EQ(out.GetHeight(), c.expectHeight) << c.key;
    EXPECT_FALSE(out.HasAlpha());
  }
  CPicture out;
  // At its own size the picture is not scaled, so columns 0 and 12 fall well inside the clear and
  // the opaque half.
  RenderThemePicture(2, &out, 16, 16, QColor(0, 128, 0));
  const uint8_t* clear = out.GetRow(8);           // the clear half shows the background
  const uint8_t* solid = out.GetRow(8) + 3 * 12;  // the opaque half shows the picture
  EXPECT_EQ(clear[0], 0);
  EXPECT_EQ(clear[1], 128);
  EXPECT_EQ(clear[2], 0);
  EXPECT_EQ(solid[0], 255);
  EXPECT_EQ(solid[1], 255);
}

TEST_F(ThemeFixture, AnEmptyThemePictureRendersNothing) {
  InstallDefault(kTests + "test_theme_full.xtm");
  ASSERT_EQ(Theme().Load(kDefaultThemePath), 1);
  CPicture out;
  RenderThemePicture(3, &out, 20, 20, Qt::white);
  EXPECT_FALSE(out.HasPixels());
  // The factor is min(1/32, 0) = 0, so both fitted sides are 0.
  RenderThemePicture(1, &out, 1, 0, Qt::white);  // fits to nothing
  EXPECT_FALSE(out.HasPixels());
  EXPECT_EQ(CopyThemePicture(3, &out), 0);
}

TEST_F(ThemeFixture, EachLibraryKeepsTheStateOfTheCodeItCompilesIn) {
  // Both libraries compile in the picture buffer; the theme sets its own creator text for its pictures.
  ThemeClient theme;
  ThemeClient test;
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", kProductTheme);
  ASSERT_EQ(theme.Load(kDefaultThemePath), 1);
  // Both clients read the same stored value, so it is rewritten between the two loads; the first
  // keeps the library it already opened.
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", kTests + "test_theme_full.xtm");
  ASSERT_EQ(test.Load(kDefaultThemePath), 1);
  const CPicture* themed = theme.getPicture(2050);
  const CPicture* plain = test.getPicture(1);
  ASSERT_NE(themed, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(themed->GetCreatorText(), "Orvex Ky Theme");
  EXPECT_NE(plain->GetCreatorText(), "Orvex Ky Theme");
  EXPECT_EQ(plain->GetCreatorText(), CPicture::DefaultCreatorText());
  // The pictures belong to their libraries, so they are released only after the last comparison.
  theme.deletePicture(2050);
  test.deletePicture(1);
}

}  // namespace
