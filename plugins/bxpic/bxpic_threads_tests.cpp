// The picture filters on 1, 2 and 8 threads: every filter, in each of the ways it walks the picture, gives
// one picture on every thread count; a stop ends every thread within its band.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "include/filter_plugin.h"
#include "plugins/bxpic/filter_random.h"
#include "plugins/frame/filter_thread_check.h"
#include "testsupport/picture_fixtures.h"

extern "C" int Brelix_Plugin_Entry(int code, int argument, void* out);
extern "C" int Ripplo_Filter_Plugin_Entry(int code, int argument, void* block);

namespace {

using filterhost::ThreadCase;

// Large enough for 8 threads to share the whole picture.
constexpr int kWidth = 1700, kHeight = 1100;

class BxPicThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.UseEntries(Brelix_Plugin_Entry, Ripplo_Filter_Plugin_Entry));
    ASSERT_TRUE(testsupport::FillPattern(source_, kWidth, kHeight, false));
    filterhost::HostState::stopAt = -1;
    filterhost::HostState::stopAfter = 0;
  }
  void TearDown() override { filterhost::HostState::stopAfter = 0; }

  filterhost::CFilterHost host_;
  CPicture source_;
};

TEST_F(BxPicThreads, EveryFilterGivesOnePictureOnAnyThreadCount) {
  const std::vector<ThreadCase> cases = {
      {"Emboss"},
      {"Emboss", {{1, "-3"}, {2, "-1"}}, {4}},  // "Color": the neighbour's channels, walking up and left
      {"Emboss", {{1, "-3"}, {2, "0"}}, {3, 6}},  // a neighbour in the pixel's own row
      {"Line Art", {{1, "1"}, {2, "17"}}},
      {"Mosaic", {{2, "7"}, {3, "13"}}},
      {"Mosaic", {{2, "9"}, {3, "3"}}, {8}},
      {"Mosaic", {{2, "9"}, {3, "3"}, {5, "4"}, {6, "-5"}}, {7}},  // a custom pixel in another row of cells
      {"Vertical Flip", {{3, "3"}}},
      {"Horizontal Flip", {{2, "3"}, {3, "2"}}},
      {"Spherize", {{4, "500"}}},
      {"Bubble", {{3, "300"}}},
      {"Interlace"},
      {"Interlace", {}, {3}},
      {"Displace"},
      {"Displace Mosaic"},
      {"Flag"},
      {"Flag", {}, {2}},
      {"Scratch"},
      {"Scratch", {}, {2}},
      {"Scratch", {}, {3}},
      {"Scratch", {}, {4}},
      {"Zoom", {{1, "100"}, {2, "50"}, {3, "700"}, {4, "600"}}, {7}},
      {"Zoom", {{1, "100"}, {2, "50"}, {3, "700"}, {4, "600"}}, {9}},
      {"Motion Blur", {{1, "4"}, {4, "3"}}},
      {"Rotate", {{1, "800"}, {2, "500"}, {4, "30"}}},
      {"Twirl", {{2, "800"}, {3, "500"}, {6, "600"}}},
      {"Wind"},
      {"Blur"},
      {"Camera View"},
      {"Camera View", {{2, "200 100 50"}}, {2, 4}},
      {"Move", {{1, "77"}, {2, "-41"}}},
      {"Move", {{1, "77"}, {2, "-41"}}, {4, 7}},
      {"Range Wind", {{3, "128"}}},
      {"Light Wind"},
      {"Title"},
      {"Polar Coordinates", {{2, "800"}, {3, "500"}}},
      {"Lazer"},
      {"Lazer", {}, {3}},
      {"Lazer Morph"},
      {"Lazer Morph", {}, {3}},
      {"16/9"},
      {"16/9", {{2, "3"}, {3, "4"}}, {4, 7}},  // bars left and right over the picture's own pixels
      {"Speed Zoom"},
      {"Speed Zoom", {}, {3}},
      {"Mirror", {{2, "600"}}},
      {"Mirror", {{2, "500"}}, {2, 4}},
      {"Add Noise"},
      {"Add Dust"},
      {"Roll", {{2, "37"}, {3, "-21"}}},
      {"Reverse Polar", {{2, "800"}, {3, "500"}}},
      {"Reverse Polar", {{2, "800"}, {3, "500"}}, {3}},
      {"Brick", {{4, "13"}}},
      {"Brick", {{4, "13"}}, {3}},
  };
  // The filters that draw random numbers start from the same one each time.
  filterhost::ExpectSameOnEveryThreadCount(host_, source_, cases, {131, 87, 1611, 1043}, [] { SeedFilterRand(1); });
}

// A stop on the calling thread's second step: the run answers 0, every band of rows was either done whole or
// not begun, and nothing changes after the run has returned.
TEST_F(BxPicThreads, AStopEndsEveryThreadWithinItsBand) {
  // Every pixel of the picture turns.
  const filterhost::RunSettings twirl{{{2, "850"}, {3, "550"}, {6, "2000"}}};
  CPicture finished;
  ASSERT_EQ(host_.Run("Twirl", &source_, &finished, twirl), 1);
  platform::SetRowBandThreads(8);
  filterhost::HostState::stopAfter = 1;
  CPicture stopped;
  const int result = host_.Run("Twirl", &source_, &stopped, twirl);
  platform::SetRowBandThreads(0);
  ASSERT_EQ(result, 0);
  CPicture settled;
  ASSERT_TRUE(settled.Copy(&stopped));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(testsupport::SamePixels(settled, stopped)) << "a thread wrote after the run returned";
  const auto rowIs = [](const CPicture& a, const CPicture& b, int y) {
    return std::equal(a.GetRow(y), a.GetRow(y) + 3 * a.GetWidth(), b.GetRow(y));
  };
  int bandsDone = 0;
  for (int band = 0; band < kHeight; band += 10) {
    const bool done = rowIs(stopped, finished, band);
    bandsDone += done ? 1 : 0;
    for (int y = band; y < band + 10; ++y)
      ASSERT_TRUE(rowIs(stopped, done ? finished : source_, y)) << "band " << band << " stopped within, at row " << y;
  }
  EXPECT_LT(bandsDone, kHeight / 10) << "the stop came after every band";
}

// Scratch draws every line's offset before painting; stopped, it leaves the random numbers where drawing
// line by line up to the stop would have left them (two draws a line).
TEST_F(BxPicThreads, AStoppedScratchLeavesTheRandomNumbersOfTheLinesBeforeTheStop) {
  platform::SetRowBandThreads(1);
  filterhost::HostState::stopAt = 40;
  SeedFilterRand(1);
  CPicture stopped;
  const int result = host_.Run("Scratch", &source_, &stopped);
  const uint32_t afterStop = FilterRandState();
  filterhost::HostState::stopAt = -1;
  platform::SetRowBandThreads(0);
  ASSERT_EQ(result, 0);
  SeedFilterRand(1);
  for (int draw = 0; draw < 2 * 40; ++draw) FilterRand();
  EXPECT_EQ(afterStop, FilterRandState());
}

}  // namespace
