/*
 * Tests the theme from two sides: through the built library opened with dlopen, and through a
 * CThemeTable linked into the test program. The library tests call it by the function pointers
 * that LoadedTheme looks up, and compare its answers with the test program's own ThemeKeys(). Each
 * of them loads the library for itself, and LoadedTheme empties the picture cache before closing
 * it. Icons and cursors also need the application object that Gui() creates.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstring>
#include <memory>
#include <string>

#include "include/theme_exports.h"
#include "picture/picture.h"
#include "theme/theme_keys.h"
#include "theme/theme_resources.h"
#include "theme/theme_table.h"

namespace {

const std::string kThemePath = std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm";

// The theme library loaded as the suite loads it: by path, with its symbols kept to itself.
class LoadedTheme {
 public:
  // RTLD_NOW resolves every symbol during the load, so a missing one shows up as a null handle
  // instead of failing at a later call. The function pointers then stay null, which is why the
  // tests assert on one before calling any.
  LoadedTheme() : handle_(dlopen(kThemePath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) return;
    getPicture = reinterpret_cast<VyxGetPictureThemeFn>(dlsym(handle_, "vyxGetPictureTheme"));
    deletePicture = reinterpret_cast<VyxDeletePictureThemeFn>(dlsym(handle_, "vyxDeletePictureTheme"));
    deleteTheme = reinterpret_cast<VyxDeleteThemeFn>(dlsym(handle_, "vyxDeleteTheme"));
    getIcon = reinterpret_cast<VyxGetIconThemeFn>(dlsym(handle_, "vyxGetIconTheme"));
    getCursor = reinterpret_cast<VyxGetCursorThemeFn>(dlsym(handle_, "vyxGetCursorTheme"));
  }
  ~LoadedTheme() {
    if (handle_ == nullptr) return;
    // Each call releases one cached picture and returns 0 once none is left. This has to happen
    // before dlclose, after which the pointer may no longer be called.
    while (deleteTheme != nullptr && deleteTheme() != 0) {
    }
    dlclose(handle_);
  }
  void* Handle() const { return handle_; }

  VyxGetPictureThemeFn getPicture = nullptr;
  VyxDeletePictureThemeFn deletePicture = nullptr;
  VyxDeleteThemeFn deleteTheme = nullptr;
  VyxGetIconThemeFn getIcon = nullptr;
  VyxGetCursorThemeFn getCursor = nullptr;

 private:
  void* handle_;
};

QGuiApplication& Gui() {
  // The platform is read when the application is constructed, so this must come first; offscreen
  // needs no display, and a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps references to argc and argv, so they have to live as long as it does,
  // hence the statics.
  static int argc = 1;
  static char name[] = "theme_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);  // kept until the process ends
  return *application;
}

TEST(ThemeLibrary, ExportsOnlyItsFiveEntryPoints) {
  LoadedTheme theme;
  ASSERT_NE(theme.Handle(), nullptr) << dlerror();
  EXPECT_NE(theme.getPicture, nullptr);
  EXPECT_NE(theme.deletePicture, nullptr);
  EXPECT_NE(theme.deleteTheme, nullptr);
  EXPECT_NE(theme.getIcon, nullptr);
  EXPECT_NE(theme.getCursor, nullptr);
  // The mangled names of CPicture::Create(int, int) and ThemeKeys(): internal C++ functions must
  // not be visible from outside the library.
  EXPECT_EQ(dlsym(theme.Handle(), "_ZN8CPicture6CreateEii"), nullptr);
  EXPECT_EQ(dlsym(theme.Handle(), "_Z11ThemeKeysv"), nullptr);
}

TEST(ThemeLibrary, HoldsAPictureForEveryKeyOfItsTable) {
  LoadedTheme theme;
  ASSERT_NE(theme.getPicture, nullptr);
  ASSERT_EQ(ThemeKeys().size(), 353u);
  int pictures = 0;
  for (const ThemeKey& key : ThemeKeys()) {
    CPicture* picture = theme.getPicture(key.key);
    if (key.kind == kThemeKindIcon) {
      // Icon entries never build a picture. The four of them, 20000 to 20003, account for the
      // difference between 353 keys and the 349 pictures counted below.
      EXPECT_EQ(picture, nullptr) << key.key;
      continue;
    }
    ASSERT_NE(picture, nullptr) << key.key;
    EXPECT_GT(picture->GetWidth(), 0);
    EXPECT_EQ(picture->HasAlpha(), key.kind == kThemeKindTarga) << key.key;
    EXPECT_EQ(picture->GetCreatorText(), "Orvex Ky Theme");
    // Releasing each picture at once leaves the cache empty, which the deleteTheme check after the
    // loop relies on.
    theme.deletePicture(key.key);
    ++pictures;
  }
  EXPECT_EQ(pictures, 349);
  EXPECT_EQ(theme.deleteTheme(), 0);
  // The library's creator text stays its own.
  CPicture mine;
  EXPECT_NE(mine.GetCreatorText(), "Orvex Ky Theme");
}

TEST(ThemeLibrary, CachesUntilReleasedAndAnswersUnknownKeysWithTheFirstEntry) {
  LoadedTheme theme;
  ASSERT_NE(theme.getPicture, nullptr);
  CPicture* first = theme.getPicture(2050);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(theme.getPicture(2050), first);
  // 2089 is the gap inside the first range and 12345 lies outside them all; both fall back to the
  // entry of 2050.
  EXPECT_EQ(theme.getPicture(2089), first);
  EXPECT_EQ(theme.getPicture(12345), first);
  CPicture kept;
  // The copy is needed because the release below destroys what `first` points to. The rebuilt
  // picture is compared by its pixels, since a new object may well land at the old address.
  ASSERT_EQ(kept.Copy(first), 1);
  theme.deletePicture(12345);  // an unknown key releases the first entry's picture
  CPicture* rebuilt = theme.getPicture(2050);
  ASSERT_NE(rebuilt, nullptr);
  ASSERT_EQ(rebuilt->GetHeight(), kept.GetHeight());
  for (int y = 0; y < kept.GetHeight(); ++y)
    EXPECT_EQ(0, std::memcmp(rebuilt->GetRow(y), kept.GetRow(y), 3u * kept.GetWidth()));
  theme.deletePicture(2050);

  EXPECT_NE(theme.getPicture(100), nullptr);
  EXPECT_NE(theme.getPicture(1027), nullptr);
  EXPECT_NE(theme.getPicture(3005), nullptr);
  // Three pictures are cached at this point, 100, 1027 and 3005, as 2050 was released just before;
  // hence three times 1 and then 0.
  EXPECT_EQ(theme.deleteTheme(), 1);
  EXPECT_EQ(theme.deleteTheme(), 1);
  EXPECT_EQ(theme.deleteTheme(), 1);
  EXPECT_EQ(theme.deleteTheme(), 0);
}

TEST(ThemeLibrary, IconsAndCursors) {
  // Without a running GUI application the table returns null for every icon and cursor.
  Gui();
  LoadedTheme theme;
  ASSERT_NE(theme.getIcon, nullptr);
  EXPECT_EQ(theme.getPicture(20000), nullptr);
  for (int key = 20000; key <= 20003; ++key) EXPECT_NE(theme.getIcon(key), nullptr) << key;
  EXPECT_EQ(theme.getIcon(20000), theme.getIcon(20000));
  EXPECT_NE(theme.getCursor(2083), nullptr);  // the bitmap entry whose resource id a cursor group shares
  EXPECT_EQ(theme.getCursor(2050), nullptr);
}

TEST(ThemeTable, AMissingOrDamagedResourceGivesNoPictureAndCachesNothing) {
  const uint8_t damaged[] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x08, 0x83};
  const EmbeddedResource resources[] = {{1000, EmbeddedResourceType::kTarga, damaged, sizeof(damaged), 0, 0}};
  CThemeTable table(resources);
  // Key 1000 has a resource that fails to decode, while 2050 has none at all. Both leave their
  // entry empty, so there is nothing for DeleteFirstPicture to release.
  EXPECT_EQ(table.GetPicture(1000), nullptr);
  EXPECT_EQ(table.GetPicture(2050), nullptr);
  EXPECT_EQ(table.DeleteFirstPicture(), 0);
  EXPECT_EQ(table.GetIcon(20000), nullptr);
}

TEST(ThemeTable, EveryEmbeddedPictureDecodesAtItsDrawnSize) {
  CThemeTable table(ThemeResources());
  ASSERT_EQ(table.Size(), 353u);
  EXPECT_EQ(table.At(0).key, 2050);
  CPicture* face = table.GetPicture(100);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetWidth(), 64);
  CPicture* tool = table.GetPicture(2077);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetWidth(), 24);
  EXPECT_EQ(tool->GetHeight(), 24);
  CPicture* tree = table.GetPicture(3006);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetWidth(), 16);
  // A glyph is drawn on a transparent ground: its corner is clear, its middle is not.
  CPicture* help = table.GetPicture(1027);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetAlphaRow(0)[0], 0);
  EXPECT_EQ(help->GetAlphaRow(12)[12], 255);
}

}  // namespace
