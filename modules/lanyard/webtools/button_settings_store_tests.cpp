/*
 * Exercises the settings store through a temporary store, so each test starts with no saved
 * values. The first test reads defaults from the empty store, then writes a changed preset and
 * compares both the raw keys and the record read back. The second plants raw values under the
 * keys, since only reading applies the ranges, and ends by drawing a button with the largest size.
 */
#include "modules/lanyard/webtools/button_settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/webtools/button_render.h"
#include "picture/picture.h"
#include "testsupport/temp_folder.h"

namespace {

TEST(ButtonSettingsStore, EmptyStoreGivesDefaultsAndValuesRoundTrip) {
  testsupport::TempSettingsStore store;
  SetModuleName("Lanyard");
  // Starting from a preset shows that the read overwrites fields that already hold values.
  ButtonSettings settings = ButtonPresets()[5];
  ReadButtonSettings(&settings);
  const ButtonSettings defaults = DefaultButtonSettings();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(settings.sides[i].transparency, defaults.sides[i].transparency);
    EXPECT_EQ(settings.sides[i].color[0], defaults.sides[i].color[0]);
    EXPECT_EQ(settings.sides[i].percent, 1);
  }

  ButtonSettings written = ButtonPresets()[2];
  // Index 2 is the red byte, so 77 has to appear under "ShadeColor_Red" below.
  written.sides[3].shadeColor[2] = 77;
  written.sides[0].percent = 0;
  WriteButtonSettings(&written);
  EXPECT_EQ(ReadModuleSettingInt("ButtonsFactory\\Bottom", "ShadeColor_Red", 0), 77);
  EXPECT_EQ(ReadModuleSettingInt("ButtonsFactory\\Left", "bPercent", 1), 0);
  ButtonSettings read;
  ReadButtonSettings(&read);
  EXPECT_EQ(read.stretch, 1);
  EXPECT_EQ(read.fillBackground, 1);
  EXPECT_EQ(read.backgroundColor[1], 255);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read.sides[i].size, written.sides[i].size);
    EXPECT_EQ(read.sides[i].transparency, written.sides[i].transparency);
    EXPECT_EQ(read.sides[i].type, 1);
    EXPECT_EQ(read.sides[i].invert, 1);
    EXPECT_EQ(0, std::memcmp(read.sides[i].shadeColor, written.sides[i].shadeColor, 3));
    EXPECT_EQ(read.sides[i].percent, written.sides[i].percent);
  }
}

TEST(ButtonSettingsStore, StoredTransparencyAndSizeAreHeldToTheirRanges) {
  testsupport::TempSettingsStore store;
  SetModuleName("Lanyard");
  struct Case {
    const char* key;
    const char* stored;
    int expected;
  };
  // The rows cover values beyond each end, the end values themselves and, for the size, an
  // ordinary value that must pass unchanged.
  const Case cases[] = {{"Transparency", "150", 100}, {"Transparency", "-20", 0}, {"Transparency", "100", 100},
                        {"Transparency", "0", 0},     {"Size", "100000000", 32000}, {"Size", "-7", 0},
                        {"Size", "32000", 32000},     {"Size", "12", 12}};
  for (const Case& c : cases) {
    WriteModuleSettingString("ButtonsFactory\\Right", c.key, c.stored);
    ButtonSettings settings;
    ReadButtonSettings(&settings);
    const ButtonSide& right = settings.sides[kSideRight];
    EXPECT_EQ(std::string(c.key) == "Size" ? right.size : right.transparency, c.expected) << c.key << " " << c.stored;
  }
  // A stored percent far beyond the range once overflowed the side's thickness when the button was drawn.
  WriteModuleSettingString("ButtonsFactory\\Right", "Size", "100000000");
  // The size is read back as 32000 percent. Against a width of 32000 the product is 1,024,000,000,
  // which still fits a signed 32-bit integer.
  WriteModuleSettingInt("ButtonsFactory\\Right", "bPercent", 1);
  ButtonSettings settings;
  ReadButtonSettings(&settings);
  CPicture picture;
  ASSERT_EQ(picture.Create(32000, 2), 1);
  EXPECT_EQ(RenderButton(&picture, &settings), 1);
}

}  // namespace
