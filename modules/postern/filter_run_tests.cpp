// The test plug-ins run through the filter record: whole-picture and banded tiles, the merge by channel
// switches and selection, abort, the tile exchange, and the host's suites.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/postern/filter_run.h"
#include "modules/postern/host_suites.h"
#include "modules/postern/plugin_database.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

const std::string kPlugIns = POSTERN_TEST_PLUGIN_DIR;

PlugInEntry Entry(const char* file) { return ReadPlugInFile(kPlugIns + "/" + file).at(0); }

class PlugInRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    testsupport::FillPattern(picture_, 20, 19, false);
    original_.Copy(&picture_);
  }
  int Run(const char* file, bool red = true, bool green = true, bool blue = true, const CSelection* selection = nullptr,
          const ProgressOps* progress = nullptr) {
    const PlugInEntry entry = Entry(file);
    return RunPlugInFilter(database_, &entry, &picture_, progress, foreground_, background_, red, green, blue, false,
                           selection);
  }
  testsupport::TempSettingsStore store_;
  PlugInDatabase database_;
  CPicture picture_, original_;
  uint8_t foreground_[3] = {10, 20, 30};  // blue, green, red
  uint8_t background_[3] = {0, 0, 0};
};

TEST_F(PlugInRuns, InvertChangesEveryColourByte) {
  ASSERT_EQ(Run("invert.8bf"), 1);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(picture_.GetRow(y)[x], 255 - original_.GetRow(y)[x]) << x << "," << y;
}

TEST_F(PlugInRuns, OnlySwitchedOnChannelsAndSelectedPixelsChange) {
  ASSERT_EQ(Run("invert.8bf", true, false, false), 1);
  EXPECT_EQ(picture_.GetRow(5)[3 * 7 + 2], 255 - original_.GetRow(5)[3 * 7 + 2]);
  EXPECT_EQ(picture_.GetRow(5)[3 * 7 + 1], original_.GetRow(5)[3 * 7 + 1]);
  EXPECT_EQ(picture_.GetRow(5)[3 * 7 + 0], original_.GetRow(5)[3 * 7 + 0]);

  picture_.Copy(&original_);
  CSelection selection;
  ASSERT_EQ(selection.Create(&picture_), 1);
  selection.AddRectangle(2, 3, 6, 8);
  ASSERT_EQ(Run("invert.8bf", true, true, true, &selection), 1);
  EXPECT_EQ(RunContext().selection, nullptr) << "the run forgets the caller's selection";
  EXPECT_EQ(RunContext().work, nullptr);
  EXPECT_EQ(picture_.GetRow(4)[3 * 3], 255 - original_.GetRow(4)[3 * 3]);
  EXPECT_EQ(picture_.GetRow(10)[3 * 3], original_.GetRow(10)[3 * 3]);
  EXPECT_EQ(picture_.GetRow(4)[3 * 12], original_.GetRow(4)[3 * 12]);
}

TEST_F(PlugInRuns, BandsWithPaddingGiveTheWholeBoxBlur) {
  ASSERT_EQ(Run("bands.8bf"), 1);
  const auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, 19), y = std::clamp(y, 0, 18);
    return static_cast<int>(original_.GetRow(y)[3 * x + c]);
  };
  int wrong = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c) {
        // The band's input is clamped to the picture, and the plug-in repeats its edge pixels.
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += at(x + dx, y + dy, c);
        wrong += picture_.GetRow(y)[3 * x + c] != sum / 9;
      }
  EXPECT_EQ(wrong, 0);
}

int gSteps = 0;
void NoRange(int, int) {}
int StopAtOnce(int) { return ++gSteps > 2 ? 0 : 1; }  // the run's own first step, then the first band
void NoText(const char*, const char*) {}

TEST_F(PlugInRuns, StoppingTheProgressEndsTheRunAsDone) {
  const ProgressOps stop{NoRange, StopAtOnce, NoText};
  gSteps = 0;
  ASSERT_EQ(Run("bands.8bf", true, true, true, nullptr, &stop), 1);
  EXPECT_NE(picture_.GetRow(0)[0], original_.GetRow(0)[0]) << "the first band was filtered";
  EXPECT_EQ(picture_.GetRow(18)[30], original_.GetRow(18)[30]) << "the last band was not";
}

TEST_F(PlugInRuns, TheColourServicesGiveTheForegroundColour) {
  ASSERT_EQ(Run("legacy.8bf"), 1);
  EXPECT_EQ(picture_.GetRow(7)[3 * 7 + 0], 10);
  EXPECT_EQ(picture_.GetRow(7)[3 * 7 + 1], 20);
  EXPECT_EQ(picture_.GetRow(7)[3 * 7 + 2], 30);
}

TEST_F(PlugInRuns, APlugInThatCannotLoadLeavesThePicture) {
  PlugInEntry entry = Entry("invert.8bf");
  entry.path = kPlugIns + "/missing.8bf";
  EXPECT_EQ(RunPlugInFilter(database_, &entry, &picture_, nullptr, foreground_, background_, true, true, true, false, nullptr), 0);
  entry = Entry("invert.8bf");
  entry.entryPoint = "NoSuchEntry";  // and no ENTRYPROC either
  EXPECT_EQ(RunPlugInFilter(database_, &entry, &picture_, nullptr, foreground_, background_, true, true, true, false, nullptr), 0);
  EXPECT_TRUE(testsupport::SamePixels(picture_, original_));
}

// The hostile tile requests of the "Tiles" plug-in on a 64 x 16 RGB picture: the buffer the plug-in
// reads and writes and the row bytes it is told describe one layout (an overrun shows under the
// sanitizers), and a plane range beyond red, green, blue and alpha is refused.
TEST(HostileTiles, BuffersMatchTheBytesThePlugInIsTold) {
  TestApplication();
  struct Case {
    const char* request;
    bool changes;
    bool greenOnly;
  };
  const Case cases[] = {
      {"0 0 16 64 0 4", false, false},      // a fifth plane that does not exist
      {"0 0 16 64 -1 2", false, false},     // a plane before red
      {"0 0 16 64 -30000 30000", false, false},
      {"-8 -8 40 100 0 2", true, false},    // clamped to the picture
      {"0 0 16 64 0 3", true, false},       // alpha of a picture without one keeps its place
      {"0 0 16 64 1 1", true, true},
      {"20 70 30 90 0 2", false, false},    // wholly beyond the picture
      {"16 64 0 0 0 2", true, false},       // edges reversed: the same tile with them swapped
      {"0 64 16 0 1 1", true, true},        // left and right reversed
  };
  testsupport::TempSettingsStore store;
  PlugInDatabase database;
  const PlugInEntry entry = Entry("tiles.8bf");
  for (const Case& test : cases) {
    SCOPED_TRACE(test.request);
    ::setenv("ORVEX_TEST_TILE", test.request, 1);
    CPicture picture;
    ASSERT_TRUE(picture.Create(64, 16));
    testsupport::FillPattern(picture, 64, 16, false);
    CPicture original;
    original.Copy(&picture);
    EXPECT_EQ(RunPlugInFilter(database, &entry, &picture, nullptr, nullptr, nullptr, true, true, true, false, nullptr), 1);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x)
        for (int c = 0; c < 3; ++c) {
          const int expected = !test.changes || (test.greenOnly && c != 1) ? original.GetRow(y)[3 * x + c] : 77;
          ASSERT_EQ(picture.GetRow(y)[3 * x + c], expected) << x << "," << y << " byte " << c;
        }
  }
  ::unsetenv("ORVEX_TEST_TILE");
}

TEST(TileExchange, RectanglesAreClampedAndSampled) {
  CPicture picture;
  testsupport::FillPattern(picture, 8, 6, false);
  PsRect ordered{1, 2, 4, 6};  // top, left, bottom, right
  uint8_t* buffer = ExchangePlanes(&picture, &ordered, 0, 2, 0, 9, nullptr);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[0], picture.GetRow(1)[3 * 2 + 2]) << "red first";
  EXPECT_EQ(buffer[3 * 4 * 3 - 1], picture.GetRow(3)[3 * 5]) << "rows and columns stop before bottom and right";
  // A reversed rectangle is the same tile with its edges swapped, in the record too.
  PsRect reversed{4, 6, 1, 2};
  uint8_t* swapped = ExchangePlanes(&picture, &reversed, 0, 2, 0, 9, nullptr);
  ASSERT_NE(swapped, nullptr);
  EXPECT_TRUE(reversed.top == 1 && reversed.left == 2 && reversed.bottom == 4 && reversed.right == 6);
  EXPECT_TRUE(std::equal(buffer, buffer + 3 * 4 * 3, swapped));
  std::free(swapped);
  std::free(buffer);
  PsRect flat{1, 6, 1, 2};
  EXPECT_EQ(ExchangePlanes(&picture, &flat, 0, 2, 0, 9, nullptr), nullptr) << "no height: empty";

  PsRect beyond{-2, -3, 20, 30};
  buffer = ExchangePlanes(&picture, &beyond, 3, 3, 0, 7, nullptr);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(beyond.right, 8);
  EXPECT_EQ(beyond.bottom, 6);
  EXPECT_EQ(buffer[0], 7) << "no alpha plane: the fill stays";
  std::free(buffer);

  PsRect outside{10, 10, 12, 12};
  EXPECT_EQ(ExchangePlanes(&picture, &outside, 0, 2, 0, 0, nullptr), nullptr);
  EXPECT_EQ(outside.right, 0);
  PsRect noPlanes{0, 0, 2, 2};
  EXPECT_EQ(ExchangePlanes(&picture, &noPlanes, 2, 1, 0, 0, nullptr), nullptr);

  // Rate 2.0 reads every second row and column into a buffer sized by the rectangle.
  PsRect half{0, 0, 3, 4};
  buffer = ExchangePlanes(&picture, &half, 1, 1, 0x20000, 0, nullptr);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[1 * 4 + 3], picture.GetRow(2)[3 * 6 + 1]);
  std::free(buffer);
}

TEST(HostSuites, PropertiesAndColoursAnswerAsTheInterfaceSays) {
  intptr_t simple = 99;
  PsHandle complex = nullptr;
  GetProperty(0, PS_FOURCC('n', 'u', 'p', 'a'), 0, &simple, &complex);
  EXPECT_EQ(simple, 3);
  GetProperty(0, PS_FOURCC('n', 'm', 'p', 'a'), 2, &simple, &complex);
  EXPECT_STREQ(static_cast<const char*>(complex), "Blue");
  GetProperty(0, PS_FOURCC('n', 'm', 'p', 'a'), 7, &simple, &complex);
  EXPECT_STREQ(static_cast<const char*>(complex), "Undefined");
  GetProperty(0, PS_FOURCC('w', 'k', 'p', 'a'), 0, &simple, &complex);
  EXPECT_EQ(simple, -1);
  EXPECT_EQ(complex, nullptr);

  struct ColourCase {
    int16_t space;
    uint16_t in[4];
    uint8_t rgb[3];
  };
  const ColourCase cases[] = {
      {kPsSpaceHsb, {0, 0, 128, 0}, {127, 127, 127}},
      {kPsSpaceHsb, {120, 255, 0, 0}, {0, 0, 0}},
      {kPsSpaceHsb, {120, 255, 255, 0}, {0, 255, 0}},
      {kPsSpaceGray, {77, 0, 0, 0}, {77, 77, 77}},
      {kPsSpaceCmyk, {0, 0, 0, 255}, {0, 0, 0}},
      {kPsSpaceCmyk, {255, 255, 255, 255}, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    PsColorServicesInfo info{};
    info.selector = kPsColorConvert;
    info.sourceSpace = c.space;
    info.resultSpace = kPsSpaceChosen;
    std::copy(c.in, c.in + 4, info.components);
    ASSERT_EQ(ColorServices(&info), 0);
    EXPECT_EQ(info.resultSpace, kPsSpaceRgb);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(info.components[i], c.rgb[i]) << "space " << c.space << " channel " << i;
  }
  PsColorServicesInfo lab{};
  lab.sourceSpace = kPsSpaceLab;
  EXPECT_EQ(ColorServices(&lab), kPsColorUnsupported);
  // Every RGB colour finds a cell of the CMYK table, 255 included.
  for (int value : {0, 4, 5, 250, 254, 255}) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value), static_cast<uint8_t>(value)};
    uint16_t cmyk[4];
    RgbToCmyk(rgb, cmyk);
    EXPECT_LE(cmyk[3], 255) << value;
  }
}

TEST(HostSuites, TwoDimensionalInterpolationWithMethodZeroLeavesTheDestination) {
  uint8_t source[2 * 2 * 3] = {0, 0, 0, 100, 100, 100, 100, 100, 100, 200, 200, 200};
  uint8_t destination[3] = {7, 7, 7};
  PsImagePlane from{source, {0, 0, 2, 2}, 6, 3};
  PsImagePlane to{destination, {0, 0, 1, 1}, 3, 3};
  PsRect area{0, 0, 1, 1};
  PsFixed coordinates[2] = {0x8000, 0x8000};  // the middle of the four
  Interpolate2D(&from, &to, &area, coordinates, 0);
  EXPECT_EQ(destination[0], 7);
  Interpolate2D(&from, &to, &area, coordinates, 1);
  EXPECT_EQ(destination[0], 100);
}

}  // namespace
