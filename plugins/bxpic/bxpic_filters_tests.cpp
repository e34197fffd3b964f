// The picture filters run in this program through the plug-in's own entry, against values worked by hand
// from their formulas, their edge cases and every filter with extreme parameters.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "plugins/frame/filter_host_harness.h"
#include "testsupport/picture_fixtures.h"

namespace {

using filterhost::HostState;
using PixelRule = std::function<void(int x, int y, uint8_t* bgr)>;

// What a run changes: parameter texts by slot, options switched on (their radio group's others off),
// options switched off and the work rectangle (left, top, right, bottom; the whole picture when not given).
struct Settings {
  std::vector<std::pair<int, std::string>> values{};
  std::vector<int> chosen{};
  std::vector<int> cleared{};
  std::optional<std::array<int, 4>> rectangle{};
};

class BxPicFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Open(std::string(ORVEX_PLUGIN_DIR) + "/bxpic.rpf")) << host_.Error();
    HostState::stopAt = -1;
    HostState::stopAfter = 0;
  }

  // A picture whose pixel (x, y) the rule sets.
  static std::unique_ptr<CPicture> Picture(int width, int height, const PixelRule& rule) {
    auto picture = std::make_unique<CPicture>();
    EXPECT_TRUE(picture->Create(width, height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rule(x, y, picture->GetRow(y) + 3 * x);
    return picture;
  }
  static std::unique_ptr<CPicture> Grey(int width, int height, int level) {
    return Picture(width, height, [level](int, int, uint8_t* p) { p[0] = p[1] = p[2] = static_cast<uint8_t>(level); });
  }
  static std::unique_ptr<CPicture> Pattern(int width, int height) {
    auto picture = std::make_unique<CPicture>();
    EXPECT_TRUE(testsupport::FillPattern(*picture, width, height, false));
    return picture;
  }

  int Run(const char* filter, const CPicture& source, const Settings& settings = {}) {
    const FilterRecord* record = host_.Find(filter);
    if (!record) return -1;
    filterhost::RunSettings run;
    for (const auto& [slot, text] : settings.values) run.parameters[slot] = text;
    for (int slot : settings.chosen) {
      for (int i = 0; i <= kFilterLastSlot; ++i)
        if (record->options[i].name[0] && record->options[i].group == record->options[slot].group) run.options[i] = 0;
      run.options[slot] = 1;
    }
    for (int slot : settings.cleared) run.options[slot] = 0;
    run.rectangle = settings.rectangle;
    return host_.Run(filter, const_cast<CPicture*>(&source), &result_, run);
  }
  const uint8_t* At(int x, int y) const { return result_.GetRow(y) + 3 * x; }
  bool Unchanged(const CPicture& source) const { return testsupport::SamePixels(source, result_); }

  filterhost::CFilterHost host_;
  CPicture result_;
};

// Filters whose parameters make them do nothing answer 1 and leave the picture as it was.
TEST_F(BxPicFilters, NoOpParametersLeaveThePicture) {
  const struct {
    const char* filter;
    Settings settings;
  } cases[] = {
      {"Spherize", {{{4, "0"}}}},
      {"Bubble", {{{1, "1"}}}},
      {"Bubble", {{{4, "0"}}}},  // round factor 0: bubbles of no size
      {"Twirl", {{{6, "0"}}}},   // B-Radius 0
      {"Range Wind", {{{1, "0"}}}},
      {"Mosaic", {{{2, "0"}, {3, "2"}}}},
      {"Displace Mosaic", {{{3, "0"}, {4, "7"}}}},
      {"Displace Mosaic", {{{1, "0"}}}},
      {"Title", {{{1, "0"}, {2, "10"}}}},
      {"Brick", {{{1, "100"}, {2, "0"}}}},
      {"Emboss", {{{9, "0"}}}},
      {"Line Art", {{{4, "0"}}}},
      {"Motion Blur", {{{3, "0"}, {4, "0"}}}},
      {"Blur", {{{2, "0"}}}},
      {"Lazer", {{{2, "100"}}}},
      {"Lazer Morph", {{{2, "100"}}}},
      {"Scratch", {{{7, "100"}}, {9}}},
      {"Add Noise", {{{1, "0"}}}},
      {"Add Dust", {{{3, "0"}}}},
      {"Vertical Flip", {{{3, "0"}}}},
      {"Mirror", {{{2, "0"}}}},
      {"Roll", {{{2, "16"}, {3, "12"}}}},
      {"Rotate", {{{4, "360"}}, {3}}},
      {"16/9", {{{9, "100"}}}},
      {"Speed Zoom", {{{2, "1"}}}},
      {"Flag", {{{1, "0"}, {2, "0"}}}},
      {"Reverse Polar", {{{2, "1000"}, {3, "1000"}}}},  // every sample outside: the columns keep their pixels
  };
  const auto source = Pattern(16, 12);
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.filter, *source, c.settings), 1) << c.filter;
    EXPECT_TRUE(Unchanged(*source)) << c.filter;
  }
}

TEST_F(BxPicFilters, FlipsAndInterlaceSwapLines) {
  const auto source = Pattern(5, 5);
  const struct {
    const char* filter;
    Settings settings;
    std::function<std::pair<int, int>(int, int)> from;  // the source pixel each result pixel shows
  } cases[] = {
      {"Vertical Flip", {}, [](int x, int y) { return std::make_pair(x, 4 - y); }},
      // Step 2 swaps only the first pair of rows (i = 0 of half 2).
      {"Vertical Flip", {{{3, "2"}}}, [](int x, int y) { return std::make_pair(x, y == 0 || y == 4 ? 4 - y : y); }},
      {"Horizontal Flip", {}, [](int x, int y) { return std::make_pair(4 - x, y); }},
      {"Horizontal Flip", {{{3, "2"}}}, [](int x, int y) { return std::make_pair(y % 2 ? x : 4 - x, y); }},
      {"Interlace", {}, [](int x, int y) { return std::make_pair(x, y == 4 ? 4 : y ^ 1); }},
      {"Interlace", {{}, {3}}, [](int x, int y) { return std::make_pair(x == 4 ? 4 : x ^ 1, y); }},
      {"Roll", {{{2, "1"}, {3, "-1"}}}, [](int x, int y) { return std::make_pair((x + 4) % 5, (y + 1) % 5); }},
      {"Rotate", {{{1, "2"}, {2, "2"}, {4, "180"}}, {3}}, [](int x, int y) { return std::make_pair(4 - x, 4 - y); }},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.filter, *source, c.settings), 1) << c.filter;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const auto [u, v] = c.from(x, y);
        ASSERT_TRUE(std::equal(At(x, y), At(x, y) + 3, source->GetRow(v) + 3 * u)) << c.filter << " " << x << "," << y;
      }
  }
}

// Within a rectangle smaller than the picture, Roll wraps around the rectangle's edges and leaves the
// pixels outside it as they were.
TEST_F(BxPicFilters, RollWrapsInsideItsRectangle) {
  const auto source = Pattern(9, 7);
  const int left = 2, top = 1, right = 7, bottom = 5;  // 5 x 4
  ASSERT_EQ(Run("Roll", *source, {{{2, "2"}, {3, "-1"}}, {}, {}, std::array<int, 4>{left, top, right, bottom}}), 1);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      const int u = inside ? left + (x - left - 2 + 5) % 5 : x;
      const int v = inside ? top + (y - top + 1) % 4 : y;
      ASSERT_TRUE(std::equal(At(x, y), At(x, y) + 3, source->GetRow(v) + 3 * u)) << x << "," << y;
    }
}

TEST_F(BxPicFilters, MoveLeavesABandOfTheClearColour) {
  const auto source = Pattern(8, 6);
  ASSERT_EQ(Run("Move", *source, {{{1, "2"}, {2, "1"}, {4, "10 20 30"}}}), 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t clear[3] = {30, 20, 10};
      const uint8_t* expected = x < 2 || y < 1 ? clear : source->GetRow(y - 1) + 3 * (x - 2);
      ASSERT_TRUE(std::equal(At(x, y), At(x, y) + 3, expected)) << x << "," << y;
    }
}

TEST_F(BxPicFilters, MirrorCopiesAboutItsPositionWithFactors) {
  const auto source = Pattern(5, 3);
  ASSERT_EQ(Run("Mirror", *source, {{{2, "2"}, {5, "0.5"}}}), 1);
  for (int y = 0; y < 3; ++y) {
    // Column 2 receives itself and column 3 receives column 1, red halved.
    EXPECT_EQ(At(2, y)[2], source->GetRow(y)[3 * 2 + 2] / 2);
    EXPECT_EQ(At(3, y)[2], source->GetRow(y)[3 * 1 + 2] / 2);
    EXPECT_EQ(At(3, y)[0], source->GetRow(y)[3 * 1]);
    EXPECT_EQ(At(4, y)[2], source->GetRow(y)[3 * 4 + 2]);
  }
}

TEST_F(BxPicFilters, WidescreenBarsFollowTheProportions) {
  const auto source = Grey(64, 48, 100);
  // unit 64 / 16 = 4, target height 36, bars of (48 - 36) / 2 = 6 rows; 7 after stretching.
  const struct {
    Settings settings;
    int bar;
  } cases[] = {{{{}, {4}}, 6}, {{}, 7}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run("16/9", *source, c.settings), 1);
    for (int y = 0; y < 48; ++y) {
      const bool inBar = y < c.bar || y >= 48 - c.bar;
      EXPECT_EQ(At(10, y)[1], inBar ? 0 : 100) << c.bar << " row " << y;
    }
  }
  // A transparent bar blends: trunc(old x 65536 + a x (c - old) x 256) >> 16 with a = 0.5 x 255.
  ASSERT_EQ(Run("16/9", *source, {{{9, "50"}}, {4, 7}}), 1);
  EXPECT_EQ(At(0, 0)[0], static_cast<int>(100 * 65536 + 127.5 * (0 - 100) * 256) >> 16);
}

TEST_F(BxPicFilters, TilesAndBricksOfTheWholePictureKeepIt) {
  const auto source = Pattern(12, 8);
  ASSERT_EQ(Run("Brick", *source, {{{1, "12"}, {2, "8"}, {4, "0"}}}), 1);
  EXPECT_TRUE(Unchanged(*source));
  // Bricks shifted by one Dec Step per row of bricks.
  ASSERT_EQ(Run("Brick", *source, {{{1, "12"}, {2, "4"}, {4, "3"}}}), 1);
  EXPECT_EQ(At(5, 0)[0], At(5 + 3, 4)[0]);
}

TEST_F(BxPicFilters, WarpsSampleTheMappedPoint) {
  const auto source = Pattern(5, 5);
  // The centre of the polar mapping takes angle 0: it shows the source's top-left pixel.
  ASSERT_EQ(Run("Polar Coordinates", *source, {{{2, "2"}, {3, "2"}, {5, "0"}}, {2}}), 1);
  EXPECT_TRUE(std::equal(At(2, 2), At(2, 2) + 3, source->GetRow(0)));
  EXPECT_TRUE(std::equal(At(3, 2), At(3, 2) + 3, source->GetRow(1)));  // r = 1, angle 0
  // Spherize with a clear background paints every pixel outside the disc.
  ASSERT_EQ(Run("Spherize", *source, {{{1, "0"}, {2, "0"}, {4, "2"}, {5, "9 8 7"}}}), 1);
  EXPECT_EQ(At(4, 4)[0], 7);
  EXPECT_EQ(At(4, 4)[2], 9);
  // Twirl leaves every pixel beyond its outer radius.
  ASSERT_EQ(Run("Twirl", *source, {{{2, "0"}, {3, "0"}, {5, "1"}, {6, "2"}}}), 1);
  EXPECT_TRUE(std::equal(At(4, 4), At(4, 4) + 3, source->GetRow(4) + 12));
  EXPECT_TRUE(std::equal(At(2, 1), At(2, 1) + 3, source->GetRow(1) + 6));
}

TEST_F(BxPicFilters, ReversePolarFillsBelowTheLastSampleOfAColumn) {
  const auto source = Pattern(4, 6);
  // Centre at the top-left corner: columns 2 and 3 point away from the picture and sample it only at
  // radius 0, on the first row; below it they take that row's colour.
  ASSERT_EQ(Run("Reverse Polar", *source, {{{2, "0"}, {3, "0"}, {5, "0"}}}), 1);
  for (int y = 0; y < 6; ++y) {
    EXPECT_TRUE(std::equal(At(2, y), At(2, y) + 3, source->GetRow(0))) << y;
    EXPECT_TRUE(std::equal(At(3, y), At(3, y) + 3, source->GetRow(0))) << y;
  }
}

TEST_F(BxPicFilters, ZoomLaysTheEnlargedCornerOverThePicture) {
  const auto source = Pattern(4, 4);
  ASSERT_EQ(Run("Zoom", *source, {{{1, "0"}, {2, "0"}, {3, "1"}, {4, "1"}}}), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int s = source->GetRow(y / 2)[3 * (x / 2)];  // the 2 x 2 corner scaled to 4 x 4
      const int d = 0;                                   // the cleared background
      EXPECT_EQ(At(x, y)[0], static_cast<int>(d * 65536 + 255.0 * (s - d) * 256) >> 16) << x << "," << y;
    }
}

TEST_F(BxPicFilters, BubblesReportTheirCount) {
  const auto source = Pattern(16, 12);
  ASSERT_EQ(Run("Bubble", *source), 1);
  ASSERT_EQ(HostState::texts.size(), 9u);
  EXPECT_EQ(HostState::texts.back(), "Creating Bubbles (9/10)...");
}

TEST_F(BxPicFilters, MosaicCellsTakeTheirColour) {
  const auto source = Pattern(4, 4);
  ASSERT_EQ(Run("Mosaic", *source), 1);  // 2 x 2 cells from their middle pixel
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      ASSERT_TRUE(std::equal(At(x, y), At(x, y) + 3, source->GetRow(y / 2 * 2 + 1) + 3 * (x / 2 * 2 + 1)));
  ASSERT_EQ(Run("Mosaic", *source, {{{2, "3"}, {3, "3"}}, {8}}), 1);  // box average; outside counts black
  int sum = 0;
  for (int y = 3; y < 4; ++y)
    for (int x = 3; x < 4; ++x) sum += source->GetRow(y)[3 * x];
  EXPECT_EQ(At(3, 3)[0], sum / 9);
}

TEST_F(BxPicFilters, LinesOfColourCoverEverySecondRow) {
  const auto source = Grey(4, 5, 100);
  ASSERT_EQ(Run("Camera View", *source), 1);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(At(1, y)[0], y % 2 ? 100 : 0) << y;
  ASSERT_EQ(Run("Camera View", *source, {{{2, "0 0 200"}}, {2}}), 1);
  EXPECT_EQ(At(1, 0)[0], (100 + 200) >> 1);
  EXPECT_EQ(At(1, 0)[2], 100 >> 1);
}

TEST_F(BxPicFilters, LazersBlendTowardsTheirEnds) {
  // Top row black, the rest white: with no transparency each column becomes almost its top colour.
  const auto source = Picture(3, 5, [](int, int y, uint8_t* p) { p[0] = p[1] = p[2] = y == 0 ? 0 : 255; });
  ASSERT_EQ(Run("Lazer", *source, {{{2, "0"}}}), 1);
  EXPECT_EQ(At(1, 3)[0], (255 * 256 + (0 - 255) * 255) * 256 >> 16);
  // Lazer Morph draws the ramp from the top pixel to the bottom one.
  ASSERT_EQ(Run("Lazer Morph", *source), 1);
  for (int y = 0; y < 5; ++y) {
    const int g = static_cast<int>(0 + 255.0 / 5 * y);
    const int old = y == 0 ? 0 : 255;
    EXPECT_EQ(At(1, y)[0], static_cast<int>(old * 65536.0 + 255.0 * (g - old) * 256) >> 16) << y;
  }
}

TEST_F(BxPicFilters, NoiseAndDustChooseEveryPixelAboveOneHundredPercent) {
  const auto source = Picture(6, 4, [](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(10 * x);
    p[1] = static_cast<uint8_t>(20 * y);
    p[2] = 77;
  });
  // Maximum Red 0 and 1 draw an amount of 0: red stays; green and blue move.
  for (const char* red : {"0", "1"}) {
    ASSERT_EQ(Run("Add Noise", *source, {{{1, "200"}, {2, red}}}), 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(At(x, y)[2], 77);
    EXPECT_FALSE(Unchanged(*source));
  }
  // Dust of at most 1 adds 0: every pixel turns to its grey level.
  ASSERT_EQ(Run("Add Dust", *source, {{{2, "200"}, {3, "1"}}}), 1);
  const uint8_t* p = At(3, 2);
  EXPECT_EQ(p[0], (30 + 40 + 77) / 3);
  EXPECT_EQ(p[1], p[0]);
  EXPECT_EQ(p[2], p[0]);
}

TEST_F(BxPicFilters, LightWindStreaksBetweenEnds) {
  const auto source = Picture(4, 1, [](int x, int, uint8_t* p) {
    const int levels[4] = {0, 100, 200, 40};
    p[0] = p[1] = p[2] = static_cast<uint8_t>(levels[x]);
  });
  // Quantity above 100 chooses every pixel with no draw; minimum = maximum = 2 makes every streak 2 long.
  ASSERT_EQ(Run("Light Wind", *source, {{{2, "200"}, {3, "2"}, {4, "2"}}}), 1);
  EXPECT_EQ((std::vector<int>{At(0, 0)[0], At(1, 0)[0], At(2, 0)[0], At(3, 0)[0]}), (std::vector<int>{0, 100, 70, 40}));
}

TEST_F(BxPicFilters, ReliefFromNeighbours) {
  const auto grey = Grey(6, 6, 100);
  // "Color" on flat grey: (p - q + 255) / 2 = 127; neighbours outside are black; rows whose neighbour row is
  // outside stay.
  ASSERT_EQ(Run("Emboss", *grey, {{}, {4}}), 1);
  EXPECT_EQ(At(0, 0)[0], 127);
  EXPECT_EQ(At(4, 0)[0], (100 + 255) / 2);
  EXPECT_EQ(At(0, 4)[0], 100);
  // A negative offset walks right to left and reads the black outside on the first two columns.
  ASSERT_EQ(Run("Emboss", *grey, {{{1, "-2"}, {2, "0"}}, {4}}), 1);
  EXPECT_EQ(At(1, 3)[0], (100 + 255) / 2);
  EXPECT_EQ(At(2, 3)[0], 127);
  // "Gray Scale": e = 100 + (255 - 200) / 2 = 127, entry 127 of black..white = 126.
  ASSERT_EQ(Run("Emboss", *grey), 1);
  EXPECT_EQ(At(0, 0)[0], 126);
  // Line Art: e = 127 lies in the gradient for a gray scale of 128 and at the exit colour for 300 (127).
  ASSERT_EQ(Run("Line Art", *grey, {{{4, "128"}}}), 1);
  EXPECT_EQ(At(0, 0)[0], 255 * 127 / 128);
  ASSERT_EQ(Run("Line Art", *grey, {{{4, "300"}}}), 1);
  EXPECT_EQ(At(0, 0)[0], 255);
}

TEST_F(BxPicFilters, BlursMixAndReport) {
  const auto source = Pattern(8, 8);
  // One pass of Motion Blur over the cleared picture only mixes the unshifted source in.
  ASSERT_EQ(Run("Motion Blur", *source, {{{1, "1"}}}), 1);
  const int s = source->GetRow(3)[3 * 5];
  EXPECT_EQ(At(5, 3)[0], s + (0 - s) * 128 / 255);
  ASSERT_EQ(Run("Blur", *source, {{{2, "2"}}}), 1);
  EXPECT_EQ(HostState::texts.front(), "Filtering picture ( 1/2 )...");
  EXPECT_EQ(HostState::texts.back(), "Filtering picture ( 2/2 )...");
  const auto grey = Grey(5, 5, 90);
  ASSERT_EQ(Run("Blur", *grey, {{{2, "3"}}}), 1);
  EXPECT_TRUE(Unchanged(*grey));
}

TEST_F(BxPicFilters, AStepOfZeroStopsTheRun) {
  const auto source = Pattern(16, 24);
  HostState::stopAt = 10;
  EXPECT_EQ(Run("Roll", *source), 0);
  EXPECT_TRUE(std::equal(At(0, 10), At(0, 10) + 3, source->GetRow(10)));
}

// Every filter with every parameter at an extreme: no crash, no hang and, under the sanitizers, nothing
// undefined. Long loops end through Step.
TEST_F(BxPicFilters, ExtremeParametersAreSafe) {
  const auto source = Pattern(17, 13);
  HostState::stopAfter = 3000;
  // (Sizes of 32000 in both directions would make Brick build a brick of 32000 x 32000 pixels.)
  const char* extremes[] = {"0", "-1", "1", "4000", "-4000", "1e30", "-1e30", "nan", "inf", "-inf", "0.5"};
  const FilterList& list = host_.List();
  for (int i = 0; i < list.count; ++i) {
    const FilterRecord& record = list.records[i];
    for (const char* value : extremes) {
      Settings settings;
      for (int slot = 0; slot <= 10; ++slot)
        if (record.parameters[slot].name[0] && record.parameters[slot].kind != 1)
          settings.values.push_back({slot, value});
      // Each option of the filter in turn.
      for (int option = 0; option <= 10; ++option) {
        if (!record.options[option].name[0]) continue;
        Settings chosen = settings;
        chosen.chosen.push_back(option);
        const int answer = Run(record.name, *source, chosen);
        EXPECT_TRUE(answer == 0 || answer == 1) << record.name << " " << value;
      }
      EXPECT_GE(Run(record.name, *source, settings), 0) << record.name << " " << value;
    }
    // One slot at a time at the host's limits, the others at their defaults.
    for (int slot = 0; slot <= 10; ++slot) {
      if (!record.parameters[slot].name[0]) continue;
      for (const char* value : {"32000", "-32000", "nan", "0"})
        EXPECT_GE(Run(record.name, *source, {{{slot, value}}}), 0) << record.name << " " << slot;
    }
  }
}

}  // namespace

#include <atomic>
#include <thread>

#include "platform/row_bands.h"
#include "plugins/bxpic/filter_work.h"

namespace {

// The warps hand their rows to ForEachWorkRow: every row of the rectangle once, on any thread count, and on
// the calling thread alone when the filter would read what it writes.
TEST(BxPicWorkRows, EveryRowOnceAndInPlaceWorkStaysOnTheCallingThread) {
  CPicture source, destination;
  ASSERT_TRUE(testsupport::FillPattern(source, 700, 420, false));
  ASSERT_TRUE(destination.Create(700, 420));
  FilterWork work;
  work.source = &source;
  work.destination = &destination;
  work.left = 3, work.top = 7, work.right = 690, work.bottom = 413;
  work.width = 700, work.height = 420;
  for (int threads : {1, 2, 8}) {
    platform::SetRowBandThreads(threads);
    std::vector<std::atomic<int>> visits(420);
    ASSERT_TRUE(ForEachWorkRow(work, [&](int y) { ++visits[static_cast<size_t>(y)]; }));
    for (int y = 0; y < 420; ++y) ASSERT_EQ(visits[static_cast<size_t>(y)].load(), y >= 7 && y < 413 ? 1 : 0) << y;
  }
  work.destination = &source;
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> elsewhere{false};
  ASSERT_TRUE(ForEachWorkRow(work, [&](int) { elsewhere = elsewhere || std::this_thread::get_id() != caller; }));
  EXPECT_FALSE(elsewhere.load());
  platform::SetRowBandThreads(0);
}

}  // namespace
