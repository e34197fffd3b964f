/*
 * Checks how settings are stored, converted, expanded and deleted, each test on its own temporary
 * store. Several tests read the same value through the registry layer as well, to tell what was
 * stored from what the settings layer makes of it.
 */
#include "picture/settings.h"

#include <gtest/gtest.h>

#include "picture/registry.h"
#include "testsupport/comma_locale.h"
#include "testsupport/temp_folder.h"

namespace {

TEST(SettingsTest, MissingValuesGiveDefaultsAndIntegersReadAsAtoi) {
  testsupport::TempSettingsStore store;
  EXPECT_EQ(ReadSettingString("Selectors", "FileOpenDir", "none"), "none");
  EXPECT_EQ(ReadSettingInt("Options", "Tolerance", 17), 17);
  EXPECT_EQ(ReadSettingFloat("Rotate", "Angle", 12.5), 12.5);
  WriteSettingString("Options", "Mixed", "12abc");
  WriteSettingString("Options", "Text", "abc");
  WriteSettingInt("Options", "Tolerance", -3);
  EXPECT_EQ(ReadSettingInt("Options", "Mixed", 5), 12);
  EXPECT_EQ(ReadSettingInt("Options", "Tolerance", 5), -3);
  EXPECT_EQ(ReadSettingInt("Options", "Text", 5), 0) << "the settings layer converts the text it read";
  // For the same text "abc" the registry layer's own integer read returns the default 5, where the
  // settings layer returns 0.
  EXPECT_EQ(ReadRegistryInt(RegistryRoot::CurrentUser, SettingSectionPath("Options"), "Text", 5), 5);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\Options\\", "Tolerance", ""), "-3");
}

// Numbers too large for an int must end at the bound on their own side, so "99999999999" gives 255
// and not a wrapped value. "12.7" stops at the point and gives 12.
TEST(SettingsTest, RangedReadsHoldWhatAnOlderVersionOrAHandEditedFileLeft) {
  testsupport::TempSettingsStore store;
  const struct {
    const char* stored;
    int held;
  } cases[] = {{"300", 255}, {"-5", 0}, {"99999999999", 255}, {"-99999999999", 0}, {"12.7", 12}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    WriteSettingString("Options", "ForegroundColor.Red", c.stored);
    EXPECT_EQ(ReadSettingInt("Options", "ForegroundColor.Red", 7, 0, 255), c.held) << c.stored;
    EXPECT_EQ(ReadRegistryInt(RegistryRoot::CurrentUser, SettingSectionPath("Options"), "ForegroundColor.Red", 7, 0, 255),
              std::string(c.stored) == "abc" || *c.stored == '\0' ? 7 : c.held)
        << c.stored << ": the registry layer gives the default for a text that is no number";
  }
  EXPECT_EQ(ReadSettingInt("Options", "Missing", 300, 0, 255), 255) << "the default is held too";
}

TEST(SettingsTest, AnEmptySectionNamesTheProductKey) {
  testsupport::TempSettingsStore store;
  WriteSettingString("", "BrowseFolder", "/pictures");
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kProductKey, "BrowseFolder", ""), "/pictures");
  EXPECT_EQ(ReadSettingString("", "BrowseFolder", ""), "/pictures");
}

// The table covers a folder with and without its final separator, two tokens in one text, an empty
// and a missing folder, and a token without its final 'r', which must stay as it is.
TEST(SettingsTest, ProductFolderTokenExpandsInAnyCase) {
  testsupport::TempSettingsStore store;
  struct Case {
    const char* folder;  // null: OrvexKyDir missing
    const char* stored;
    const char* expanded;
  } cases[] = {
      {"/suite", "%ORVEXKYDIR%programs/x", "/suite/programs/x"},
      {"/suite/", "%OrvexKyDir%programs/x", "/suite/programs/x"},
      {"/suite", "%orvexkydir%a;%OrvexKyDir%b", "/suite/a;/suite/b"},
      {"", "%OrvexKyDir%x", "/x"},
      {nullptr, "%OrvexKyDir%x", "/x"},
      {"/suite", "%OrvexKyDi%x", "%OrvexKyDi%x"},
  };
  for (const Case& c : cases) {
    // The cases share one store, so the null case has to delete the value that the case before it
    // wrote.
    if (c.folder != nullptr)
      WriteSettingString("", kProductDirValue, c.folder);
    else
      platform::RegistryDeleteValue(RegistryRoot::CurrentUser, kProductKey, kProductDirValue);
    WriteSettingString("Paths", "Theme", c.stored);
    EXPECT_EQ(ReadSettingString("Paths", "Theme", ""), c.expanded) << c.stored;
  }
  WriteSettingString("", kProductDirValue, "/suite");
  EXPECT_EQ(ReadSettingString("Paths", "Missing", "%OrvexKyDir%default"), "/suite/default");
  // Neither the stored text nor its expansion is cut at a fixed length.
  const std::string longFolder = "/" + std::string(600, 'd');
  WriteSettingString("", kProductDirValue, longFolder);
  WriteSettingString("Paths", "Long", "%OrvexKyDir%" + std::string(1500, 'x'));
  EXPECT_EQ(ReadSettingString("Paths", "Long", ""), longFolder + "/" + std::string(1500, 'x'));
  WriteSettingString("Paths", "Number", "%OrvexKyDir%");
  // The token expands to a path, which is no number, so the result is 0 although the default is 3.
  EXPECT_EQ(ReadSettingInt("Paths", "Number", 3), 0);
}

// The raw text is checked for a point as well, since writing and reading with a comma would agree
// with each other. The numbers are exact in binary and need at most six decimals, so they can be
// compared for equality.
TEST(SettingsTest, FloatsReadBackTheSameUnderACommaDecimalLocale) {
  testsupport::TempSettingsStore store;
  testsupport::CommaDecimalLocale locale;
  WriteSettingFloat("Rotate", "Angle", 0.5);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, SettingSectionPath("Rotate"), "Angle", ""), "0.500000");
  EXPECT_EQ(ReadSettingFloat("Rotate", "Angle", 9.0), 0.5);
  EXPECT_EQ(ReadSettingFloat("Rotate", "Missing", -2.25), -2.25);
  WriteSettingFloat("Rotate", "Angle", 1234.125);
  EXPECT_EQ(ReadSettingFloat("Rotate", "Angle", 0.0), 1234.125);
}

// "Gone2" begins with the deleted name and must survive, which shows that whole key names are
// matched. Deleting with "gone" shows that case does not matter.
TEST(SettingsTest, DeleteSectionRemovesItsWholeTreeOnly) {
  testsupport::TempSettingsStore store;
  WriteSettingInt("Gone", "a", 1);
  WriteSettingInt("Gone\\Child", "b", 2);
  WriteSettingInt("Gone2", "c", 3);
  WriteSettingInt("", "d", 4);
  DeleteSettingSection("gone");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\Gone"));
  EXPECT_EQ(ReadSettingInt("Gone2", "c", 0), 3);
  DeleteSettingSection("Gone");  // already gone: nothing happens
  DeleteSettingSection("");      // would name every setting: nothing happens
  EXPECT_EQ(ReadSettingInt("", "d", 0), 4);
  // A trailing separator must not turn the last key name into an empty one.
  DeleteSettingSection("Gone2\\");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Brelix\\OrvexKy\\Gone2"));
}

}  // namespace
