/*
 * Checks the map's pixels, the limits of its settings, the file layout and the dialog commands.
 * The pixel tests build maps in memory and compare them with values worked out from the default
 * settings. The file tests share a fixture with a temporary folder: they write a good file, alter
 * single bytes and read it back. The last test replaces the user interface with hooks that answer
 * the dialogs and collect the messages.
 */
#include "picture/true_color_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture/byte_order.h"
#include "picture/settings.h"
#include "picture/sprite_test_support.h"
#include "platform/ui_hooks.h"
#include "testsupport/temp_folder.h"

using testsupport::Bgr;
using testsupport::PixelAt;

namespace {

TEST(TrueColorMapTest, DefaultMap) {
  CTrueColorMap map;
  ASSERT_EQ(map.GetWidth(), 416);
  ASSERT_EQ(map.GetHeight(), 64);
  // Column 0 is pure red: row 0 shows the white shade, and row 32, half of 64, the key itself. Bgr
  // lists blue first, so red is {0, 0, 255}.
  EXPECT_EQ(PixelAt(map, 0, 0), (Bgr{255, 255, 255}));
  EXPECT_EQ(PixelAt(map, 0, 32), (Bgr{0, 0, 255}));
  EXPECT_EQ(PixelAt(map, 64, 32), (Bgr{0, 255, 255}));  // yellow starts the second ramp
  // The last row is nearly black, not black: a ramp component of 255 ends at 255 / 32, cut to 7,
  // and the strip at 255 / 64, cut to 3.
  for (int x = 0; x < 416; ++x)
    for (uint8_t channel : PixelAt(map, x, 63)) EXPECT_LE(channel, 8) << x;
  EXPECT_EQ(PixelAt(map, 384, 0), (Bgr{255, 255, 255}));  // the strip starts at the shade colour
  EXPECT_EQ(PixelAt(map, 415, 32), (Bgr{127, 127, 127}));
}

TEST(TrueColorMapTest, UnshadedRampsEqualTheMiddleRowAndOnlyStripOneAddsTheStrip) {
  CTrueColorMap shaded;
  CTrueColorMap flat;
  flat.Settings().shading = 0;
  ASSERT_EQ(flat.Build(), 1);
  for (int y = 0; y < 64; ++y) {
    // Row 32 of a shaded map is the one where shading changes nothing, so each unshaded row must
    // equal it byte for byte. The six ramps take 384 columns of 3 bytes.
    EXPECT_EQ(std::memcmp(flat.GetRow(y), shaded.GetRow(32), 3 * 384), 0) << y;
    // The strip fades whether or not the ramps are shaded, so it is compared with the same row of
    // the other map.
    EXPECT_EQ(std::memcmp(flat.GetRow(y) + 3 * 384, shaded.GetRow(y) + 3 * 384, 3 * 32), 0) << y;
  }
  EXPECT_EQ(PixelAt(flat, 64, 5), (Bgr{0, 255, 255}));
  // Nonzero is not enough for the strip; only the value 1 adds its 32 columns.
  flat.Settings().strip = 2;
  ASSERT_EQ(flat.Build(), 1);
  EXPECT_EQ(flat.GetWidth(), 384);
  flat.Reset();
  EXPECT_EQ(flat.GetWidth(), 416);
  EXPECT_EQ(flat.Settings().shading, 1);
}

TEST(TrueColorMapTest, SettingsNoMapCanBeBuiltFromAreRefused) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*edit)(TrueColorMapSettings&);
    bool valid;
  } cases[] = {
      {"defaults", [](TrueColorMapSettings&) {}, true},
      {"size 1 with shading", [](TrueColorMapSettings& s) { s.size = 1; }, false},
      {"size 1 without shading", [](TrueColorMapSettings& s) { s.size = 1, s.shading = 0; }, false},
      {"size 2", [](TrueColorMapSettings& s) { s.size = 2; }, true},
      {"size 0", [](TrueColorMapSettings& s) { s.size = 0; }, false},
      {"size 255", [](TrueColorMapSettings& s) { s.size = 255; }, true},
      {"size 256", [](TrueColorMapSettings& s) { s.size = 256; }, false},
      {"huge size", [](TrueColorMapSettings& s) { s.size = 0x7FFFFFFF; }, false},
      {"colour above 255", [](TrueColorMapSettings& s) { s.keys[3][1] = 256; }, false},
      {"negative shade", [](TrueColorMapSettings& s) { s.shade[2] = -1; }, false},
  };
  for (const Case& c : cases) {
    // Starts from the defaults in each round, so an edit cannot carry over into the next case.
    TrueColorMapSettings settings;
    c.edit(settings);
    EXPECT_EQ(IsValidTrueColorMapSettings(settings), c.valid) << c.name;
  }
  CTrueColorMap map;
  // The constructor has already built a 416-column map; the failed Build must return before it
  // resizes that picture.
  map.Settings().size = 0;
  EXPECT_EQ(map.Build(), 0);
  EXPECT_EQ(map.GetWidth(), 416);  // the previous map stays
}

class TrueColorMapFileTest : public ::testing::Test {
 protected:
  // Uses EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value.
  std::string Written(const TrueColorMapSettings& settings) {
    EXPECT_EQ(WriteTrueColorMapFile(path_, settings), 1);
    return testsupport::ReadFileBytes(path_);
  }
  testsupport::TempFolder folder_;
  // Initialised from folder_, which therefore has to be declared first.
  std::string path_ = folder_.File("map.tcm");
};

TEST_F(TrueColorMapFileTest, LayoutAndRoundTrip) {
  TrueColorMapSettings settings;
  settings.size = 40;
  // A value near the end of the block, so the round trip also covers the late members.
  settings.keys[6][2] = 17;
  const std::string bytes = Written(settings);
  // 30 header bytes and 27 * 4 = 108 bytes of settings.
  ASSERT_EQ(bytes.size(), 138u);
  EXPECT_EQ(bytes.substr(0, 21), std::string("OrvexKy\xA7TrueColorMap", 21));
  EXPECT_EQ(ReadLe16(reinterpret_cast<const uint8_t*>(bytes.data()) + 26), 1);
  EXPECT_EQ(ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 30), 40u);
  TrueColorMapSettings back;
  // Differs from the 40 in the file, so a read that stored nothing would be noticed.
  back.size = 3;
  ASSERT_EQ(ReadTrueColorMapFile(path_, &back), 1);
  EXPECT_EQ(std::memcmp(&back, &settings, sizeof back), 0);
}

TEST_F(TrueColorMapFileTest, RefusedFilesLeaveTheSettingsAlone) {
  const std::string good = Written(TrueColorMapSettings{});
  // Each case cuts the good file to keep bytes and then overwrites the byte at offset, which must
  // lie below keep. The settings start at 30, so offset 31 is the second byte of the size: 64 +
  // 256 = 320. The first key component starts at 42: a 1 at 43 makes it 255 + 256 = 511, and 0xFF
  // at 45 makes it negative.
  struct Case {
    const char* name;
    size_t offset;
    char value;
    size_t keep;
    int expected;
  } cases[] = {
      {"word at 28 is 1", 28, 1, 138, 0},       {"version 0", 26, 0, 138, 1},
      {"version 2", 26, 2, 138, 0},             {"negative version", 27, '\xFF', 138, 1},
      {"magic", 7, '%', 138, 0},                {"short file", 0, 'O', 100, 0},
      {"size 0 in the settings", 30, 0, 138, 0}, {"colour 511", 43, 1, 138, 0},
      {"size 1", 30, 1, 138, 0},                {"size 255", 30, '\xFF', 138, 1},
      {"size 320", 31, 1, 138, 0},              {"negative colour", 45, '\xFF', 138, 0},
  };
  for (const Case& c : cases) {
    std::string bytes = good.substr(0, c.keep);
    bytes[c.offset] = c.value;
    testsupport::WriteFileBytes(path_, bytes);
    TrueColorMapSettings settings;
    // A marker that none of the files contains; it must survive each refused read.
    settings.size = 7;
    EXPECT_EQ(ReadTrueColorMapFile(path_, &settings), c.expected) << c.name;
    if (c.expected == 0) {
      EXPECT_EQ(settings.size, 7) << c.name;
    }
  }
  TrueColorMapSettings settings;
  EXPECT_EQ(ReadTrueColorMapFile(folder_.File("missing.tcm"), &settings), 0);
  // The folder does not exist, and the write must report failure.
  EXPECT_EQ(WriteTrueColorMapFile(folder_.File("no/folder/map.tcm"), settings), 0);
}

TEST_F(TrueColorMapFileTest, DialogCommandsRememberTheFolderAndReportFailures) {
  testsupport::TempSettingsStore store;
  struct Hooks : platform::UiHooks {
    std::string chosen;
    std::vector<std::string> messages;
    std::vector<std::string> ShowOpenDialog(const std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&) override {
      // An empty choice stands for a cancelled dialog; the open dialog reports it as an empty
      // list, the save dialog as an empty string.
      return chosen.empty() ? std::vector<std::string>{} : std::vector<std::string>{chosen};
    }
    std::string ShowSaveDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
      return chosen;
    }
    int MessageBox(const std::string& caption, const std::string& text, bool, bool, bool) override {
      messages.push_back(caption + ": " + text);
      return 1;
    }
  } hooks;
  // Only the address is handed over, so hooks has to outlive its installation.
  platform::InstallUiHooks(&hooks);
  TrueColorMapSettings settings;
  settings.size = 50;
  EXPECT_EQ(SaveTrueColorMapWithDialog(settings), 0);  // cancelled
  hooks.chosen = path_;
  EXPECT_EQ(SaveTrueColorMapWithDialog(settings), 1);
  TrueColorMapSettings loaded;
  EXPECT_EQ(LoadTrueColorMapWithDialog(&loaded), 1);
  EXPECT_EQ(loaded.size, 50);
  hooks.chosen = folder_.File("bad.tcm");
  testsupport::WriteFileBytes(hooks.chosen, "not a map");
  EXPECT_EQ(LoadTrueColorMapWithDialog(&loaded), 0);
  // Taken out before the ASSERT_EQ below, which may leave the test early, and before hooks goes
  // out of scope.
  platform::InstallUiHooks(nullptr);
  EXPECT_EQ(ReadSettingString("Selectors", "TCMSaveDir", ""), folder_.Path().string() + "/");
  EXPECT_EQ(ReadSettingString("Selectors", "TCMOpenDir", ""), folder_.Path().string() + "/");
  // One message in all: the cancelled save must stay silent, and only the bad file is reported.
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0],
            "Orvex Ky - Error: \"bad.tcm\" isn't a valid True Color Map file or isn't supported by the current "
            "version of Orvex Ky");
}

}  // namespace
