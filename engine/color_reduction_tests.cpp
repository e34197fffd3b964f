#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/color_reduction.h"
#include "engine/paint_test_support.h"

using namespace painttest;

namespace {

// A progress table that records the texts and answers 0 from the n-th step on.
struct ProgressLog {
  static inline std::vector<std::string> texts;
  static inline int stepsLeft = 0;
  static inline int stepsTaken = 0;
  static void Range(int, int) {}
  static int Step(int) { return ++stepsTaken, stepsLeft-- > 0 ? 1 : 0; }
  static void Text(const char* text, const char*) { texts.push_back(text); }
  static ProgressOps Table(int steps) {
    texts.clear();
    stepsLeft = steps;
    stepsTaken = 0;
    return {Range, Step, Text};
  }
};

std::vector<Bgr> PaletteOf(const CPicture& picture) {
  std::vector<Bgr> entries;
  for (int i = 0; i < picture.GetPaletteCount(); ++i) {
    const uint8_t* p = picture.GetPalette() + 3 * i;
    entries.push_back({p[0], p[1], p[2]});
  }
  return entries;
}

std::vector<ColorCount> Records(std::initializer_list<std::pair<int, Bgr>> items) {
  std::vector<ColorCount> records;
  for (const auto& [weight, c] : items) records.push_back({weight, c[0], c[1], c[2], 0});
  return records;
}

TEST(ColorReductionTest, FewColoursKeepPixelsAndListThemInPackedOrderThenBlack) {
  auto picture = MakePicture(6, 4, {200, 10, 10});
  PutPixel(*picture, 1, 1, {5, 250, 7});
  PutPixel(*picture, 2, 3, {5, 250, 6});
  const auto before = AllPixels(*picture);

  EXPECT_EQ(ReduceColors(picture.get(), 0, 0, 6, 4, 16, kMapNearest, nullptr), 1);

  EXPECT_EQ(AllPixels(*picture), before);
  std::vector<Bgr> expected = {{5, 250, 6}, {5, 250, 7}, {200, 10, 10}};
  expected.resize(16, Bgr{0, 0, 0});
  EXPECT_EQ(PaletteOf(*picture), expected);
}

TEST(ColorReductionTest, CountEqualToExistingPaletteDoesNothing) {
  auto picture = MakeNoisePicture(8, 8, 3);
  picture->SetPaletteSize(4);
  const auto before = AllPixels(*picture);
  EXPECT_EQ(ReduceColors(picture.get(), 0, 0, 8, 8, 4, kMapNearest, nullptr), 1);
  EXPECT_EQ(AllPixels(*picture), before);
  EXPECT_EQ(PaletteOf(*picture), std::vector<Bgr>(4, Bgr{0, 0, 0}));
}

TEST(ColorReductionTest, ReducedPictureUsesOnlyItsPaletteColours) {
  for (int mode : {kMapNearest, kMapDiffuseError}) {
    auto picture = MakeNoisePicture(40, 30, 11);
    ProgressOps progress = ProgressLog::Table(1 << 30);
    ASSERT_EQ(ReduceColors(picture.get(), 0, 0, 40, 30, 16, mode, &progress), 1);
    const auto palette = PaletteOf(*picture);
    ASSERT_EQ(palette.size(), 16u);
    const std::set<Bgr> allowed(palette.begin(), palette.end());
    for (const Bgr& c : AllPixels(*picture)) EXPECT_TRUE(allowed.count(c)) << "mode " << mode;
    EXPECT_EQ(ProgressLog::texts,
              (std::vector<std::string>{"Referencing colors...", "Sorting colors table...", "Counting colors...",
                                        "Decreasing Colors Depth...", "Applying New Palette..."}));
  }
}

TEST(ColorReductionTest, OtherDitherModeOnlySetsThePalette) {
  auto picture = MakeNoisePicture(20, 10, 5);
  const auto before = AllPixels(*picture);
  EXPECT_EQ(ReduceColors(picture.get(), 0, 0, 20, 10, 8, 2, nullptr), 1);
  EXPECT_EQ(AllPixels(*picture), before);
  EXPECT_EQ(picture->GetPaletteCount(), 8);
}

TEST(ColorReductionTest, OnlyTheRectangleIsMapped) {
  auto picture = MakeNoisePicture(20, 10, 9);
  const auto before = AllPixels(*picture);
  ASSERT_EQ(ReduceColors(picture.get(), 5, 2, 15, 8, 4, kMapNearest, nullptr), 1);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (x < 5 || x >= 15 || y < 2 || y >= 8) {
        EXPECT_EQ(PixelAt(*picture, x, y), before[y * 20 + x]);
      }
    }
  }
}

TEST(ColorReductionTest, FewerThanOneColourCountsAsOne) {
  for (int n : {0, -3}) {
    auto picture = MakeNoisePicture(10, 10, 21);
    ASSERT_EQ(ReduceColors(picture.get(), 0, 0, 10, 10, n, kMapNearest, nullptr), 1);
    ASSERT_EQ(picture->GetPaletteCount(), 1);
    const auto pixels = AllPixels(*picture);
    EXPECT_EQ(std::set<Bgr>(pixels.begin(), pixels.end()).size(), 1u);
  }
}

TEST(ColorReductionTest, CancelWhileCountingChangesNothing) {
  auto picture = MakeNoisePicture(10, 30, 2);
  const auto before = AllPixels(*picture);
  ProgressOps progress = ProgressLog::Table(2);
  EXPECT_EQ(ReduceColors(picture.get(), 0, 0, 10, 30, 4, kMapNearest, &progress), 0);
  EXPECT_EQ(AllPixels(*picture), before);
  EXPECT_EQ(picture->GetPalette(), nullptr);
}

TEST(ColorReductionTest, CancelWhileMappingKeepsMappedRowsAndSetsNoPalette) {
  auto reference = MakeNoisePicture(10, 30, 2);
  ASSERT_EQ(ReduceColors(reference.get(), 0, 0, 10, 30, 4, kMapNearest, nullptr), 1);

  // Count the steps of a full run; the mapping makes the last three (rows 0, 10 and 20), so answering 0 to
  // the very last one stops before row 20.
  auto counted = MakeNoisePicture(10, 30, 2);
  ProgressOps counting = ProgressLog::Table(1 << 30);
  ASSERT_EQ(ReduceColors(counted.get(), 0, 0, 10, 30, 4, kMapNearest, &counting), 1);
  const int allSteps = ProgressLog::stepsTaken;

  auto picture = MakeNoisePicture(10, 30, 2);
  const auto before = AllPixels(*picture);
  ProgressOps progress = ProgressLog::Table(allSteps - 1);
  EXPECT_EQ(ReduceColors(picture.get(), 0, 0, 10, 30, 4, kMapNearest, &progress), 0);
  EXPECT_EQ(picture->GetPalette(), nullptr);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(PixelAt(*picture, x, y), y < 20 ? PixelAt(*reference, x, y) : before[y * 10 + x]) << x << "," << y;
}

// Reducing in a copy gives what reducing in place gives, file facts and all, calling the snapshot once just
// before; stopped anywhere, even while mapping the last rows, it leaves the picture and its facts as they were.
TEST(ColorReductionTest, ReducingACopyEndsAsInPlaceOrLeavesThePictureAsItWas) {
  auto reference = MakeNoisePicture(10, 30, 2);
  SetPictureBitCount(reference.get(), 24);
  ASSERT_EQ(ReduceColors(reference.get(), 0, 0, 10, 30, 4, kMapNearest, nullptr), 1);

  auto picture = MakeNoisePicture(10, 30, 2);
  picture->SetResolution(150);
  SetPictureBitCount(picture.get(), 2);
  const auto before = AllPixels(*picture);
  const PictureFacts factsBefore = picture->GetFacts();
  int snapshots = 0;
  ProgressOps stopped = ProgressLog::Table(1 << 30);
  ASSERT_EQ(ReduceColorsOfCopy(picture.get(), 4, kMapNearest, &stopped, [&] { ++snapshots; }), 1);
  const int allSteps = ProgressLog::stepsTaken;
  EXPECT_EQ(snapshots, 1);
  EXPECT_EQ(AllPixels(*picture), AllPixels(*reference));
  EXPECT_EQ(PaletteOf(*picture), PaletteOf(*reference));
  EXPECT_EQ(picture->GetResolution(), 150u);

  for (int steps : {0, allSteps - 1}) {
    auto untouched = MakeNoisePicture(10, 30, 2);
    untouched->SetResolution(150);
    SetPictureBitCount(untouched.get(), 2);
    stopped = ProgressLog::Table(steps);
    EXPECT_EQ(ReduceColorsOfCopy(untouched.get(), 4, kMapNearest, &stopped, [&] { ++snapshots; }), 0);
    EXPECT_EQ(AllPixels(*untouched), before);
    EXPECT_EQ(untouched->GetFacts(), factsBefore);
  }
  EXPECT_EQ(snapshots, 1);
}

// Equal weights end where the exchange sort leaves them, which a stable sort would not do.
TEST(ColorReductionTest, ExchangeSortOrderOfEqualWeights) {
  auto records = Records({{3, Grey(1)}, {1, Grey(2)}, {3, Grey(3)}, {1, Grey(4)}});
  SortColorCounts(records);
  std::vector<int> order;
  for (const ColorCount& c : records) order.push_back(c.red);
  EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1}));
}

TEST(ColorReductionTest, QuickSortFromOneThousandTwentyFourRecords) {
  std::vector<ColorCount> records;
  uint32_t state = 7;
  for (int i = 0; i < 5000; ++i) {
    state = state * 1664525u + 1013904223u;
    records.push_back(
        {static_cast<int32_t>(11 + (state >> 28)), static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 0});
  }
  SortColorCounts(records);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                             [](const ColorCount& a, const ColorCount& b) { return a.weight < b.weight; }));
  // The position of equal weights is fixed by the partitioning; pin the first few.
  std::vector<int> firstIds;
  for (int i = 0; i < 6; ++i) firstIds.push_back(records[i].blue | records[i].green << 8);
  EXPECT_EQ(firstIds, (std::vector<int>{288, 958, 4583, 4862, 3160, 925}));
}

TEST(ColorReductionTest, RareColoursCarryTheirWeightToTheNextRecord) {
  auto records = Records({{1, Grey(1)}, {1, Grey(2)}, {5, Grey(3)}, {2, Grey(4)}, {1, Grey(5)}});
  MergeRareColors(records, 3, 1);
  // 1 goes to the second (2, still rare), which goes to the third (7); the fourth (2) goes to the last.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].red, 3);
  EXPECT_EQ(records[0].weight, 7);
  EXPECT_EQ(records[1].red, 5);
  EXPECT_EQ(records[1].weight, 3);

  auto limited = Records({{1, Grey(1)}, {1, Grey(2)}, {1, Grey(3)}, {1, Grey(4)}});
  MergeRareColors(limited, 3, 3);
  EXPECT_EQ(limited.size(), 3u);
  EXPECT_EQ(limited[0].weight, 2);
}

TEST(ColorReductionTest, SimilarColoursAtToleranceOne) {
  struct Case {
    Bgr a, b;
    bool merges;
  };
  const Case cases[] = {
      {{10, 20, 30}, {13, 20, 31}, true},   // blue 3, red 1 apart
      {{10, 20, 30}, {14, 20, 30}, false},  // blue 4 apart
      {{10, 20, 30}, {10, 21, 30}, false},  // green must be equal
      {{10, 20, 30}, {10, 20, 32}, false},  // red 2 apart
  };
  for (const Case& c : cases) {
    auto records = Records({{20, c.a}, {15, c.b}});
    MergeSimilarColors(records, 1, 1);
    EXPECT_EQ(records.size(), c.merges ? 1u : 2u);
    if (c.merges) {
      EXPECT_EQ(records[0].weight, 35);
      EXPECT_EQ(records[0].blue, c.a[0]);  // the heavier record keeps its colour
    }
  }
  // On equal weights the first record of the pair goes; the walk then skips to the pair after.
  auto records = Records({{4, Grey(10)}, {4, Grey(10)}, {9, Grey(10)}, {1, Grey(10)}});
  MergeSimilarColors(records, 1, 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].weight, 8);
  EXPECT_EQ(records[1].weight, 10);
}

// The first colour that fills a 6-bit cell decides it for every later colour in that cell.
TEST(ColorReductionTest, ColoursSharingACubeCellMapLikeTheFirstOne) {
  const uint8_t palette[] = {0, 0, 7, 20, 0, 0};  // blue 0 red 7, and blue 20
  for (bool darkFirst : {true, false}) {
    auto picture = MakePicture(2, 1);
    PutPixel(*picture, darkFirst ? 0 : 1, 0, {0, 0, 0});
    PutPixel(*picture, darkFirst ? 1 : 0, 0, {3, 0, 0});
    ApplyPalette(picture.get(), 0, 0, 2, 1, 2, palette, kMapNearest, nullptr);
    const Bgr expected = darkFirst ? Bgr{0, 0, 7} : Bgr{20, 0, 0};
    EXPECT_EQ(PixelAt(*picture, 0, 0), expected);
    EXPECT_EQ(PixelAt(*picture, 1, 0), expected);
    EXPECT_EQ(picture->GetPaletteCount(), 2);
  }
}

TEST(ColorReductionTest, ErrorDiffusionAlternatesOnGrey) {
  auto picture = MakePicture(6, 2, Grey(128));
  const uint8_t blackWhite[] = {0, 0, 0, 255, 255, 255};
  ApplyPalette(picture.get(), 0, 0, 6, 2, 2, blackWhite, kMapDiffuseError, nullptr);
  for (int y = 0; y < 2; ++y) {  // nothing carries to the next row
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(*picture, x, y), Grey(x % 2 == 0 ? 255 : 0)) << x;
  }
}

TEST(ColorReductionTest, ApplyPaletteSetsThePaletteEvenWhenCancelled) {
  auto picture = MakePicture(4, 30, Grey(100));
  const uint8_t palette[] = {0, 0, 0, 255, 255, 255, 90, 90, 90};
  ProgressOps progress = ProgressLog::Table(1);
  ApplyPalette(picture.get(), 0, 0, 4, 30, 3, palette, kMapNearest, &progress);
  EXPECT_EQ(PixelAt(*picture, 0, 9), Grey(90));
  EXPECT_EQ(PixelAt(*picture, 0, 10), Grey(100));
  EXPECT_EQ(PaletteOf(*picture), (std::vector<Bgr>{Grey(0), Grey(255), Grey(90)}));

  // A count equal to the current one does nothing at all.
  auto same = MakePicture(2, 2, Grey(100));
  same->SetPaletteSize(3);
  ApplyPalette(same.get(), 0, 0, 2, 2, 3, palette, kMapNearest, nullptr);
  EXPECT_EQ(PixelAt(*same, 0, 0), Grey(100));
}

// Golden palettes: the merge order depends on how equal weights were sorted (exchange sort below 1024
// records, quicksort from 1024), so any change of the sorts shows here.
TEST(ColorReductionTest, GoldenPalettes) {
  struct Case {
    int levels;  // distinct values per channel in the noise
    std::vector<Bgr> palette;
  };
  const Case cases[] = {
      // About 500 records: exchange sort.
      {8, {{0, 96, 64}, {128, 224, 192}, {192, 0, 32}, {32, 224, 64}, {96, 0, 64}, {128, 160, 96}}},
      // Thousands of records: quicksort.
      {32, {{160, 128, 104}, {224, 16, 200}, {16, 152, 208}, {80, 0, 144}, {160, 120, 184}, {56, 232, 184}}},
  };
  for (const Case& c : cases) {
    auto picture = MakeNoisePicture(64, 48, 1234, c.levels);
    ASSERT_EQ(ReduceColors(picture.get(), 0, 0, 64, 48, 6, kMapNearest, nullptr), 1);
    EXPECT_EQ(PaletteOf(*picture), c.palette) << "levels " << c.levels;
  }
}

}  // namespace
