#include "vyx/splitter_axis.h"

#include <gtest/gtest.h>

namespace {

// Ten tracks at most, ten pixels at least, bars of seven, over 200 pixels.
CSplitterAxis Axis() {
  CSplitterAxis axis(10, 10, 7);
  axis.Layout(200);
  return axis;
}

TEST(SplitterAxisTest, SplitsOnlyWhereBothPartsKeepTheMinimumAndHidesTracksThatNoLongerFit) {
  CSplitterAxis axis = Axis();
  EXPECT_EQ(axis.SplitAt(5), -1) << "5 pixels before";
  EXPECT_EQ(axis.SplitAt(186), -1) << "7 pixels after the bar";
  ASSERT_EQ(axis.SplitAt(80), 1);
  EXPECT_EQ(axis.Size(0), 80);
  EXPECT_EQ(axis.Start(1), 87);
  EXPECT_EQ(axis.Size(1), 113);
  EXPECT_EQ(axis.BarAt(80), 0);
  EXPECT_EQ(axis.BarAt(86), 0);
  EXPECT_EQ(axis.SplitAt(83), -1) << "on the bar";
  // A split of the first track keeps the ones after it where they were.
  ASSERT_EQ(axis.SplitAt(40), 1);
  EXPECT_EQ(axis.Start(2), 87);
  EXPECT_EQ(axis.Size(1), 33);
  // Shrunk, the last track under the minimum is hidden and the one before it reaches the end; grown
  // again, it comes back.
  axis.Layout(95);
  EXPECT_EQ(axis.Size(2), 0);
  EXPECT_EQ(axis.Size(1), 95 - 47);
  EXPECT_EQ(axis.BarAt(82), -1);
  EXPECT_EQ(axis.TrackAt(90), 1);
  axis.Layout(200);
  EXPECT_EQ(axis.Size(2), 113);
}

TEST(SplitterAxisTest, AMovedBarClosesTheNeighbourItLeavesUnderTheMinimum) {
  const struct {
    int dropAt;
    int closed;
    int firstSize;  // of the first track after the move
  } cases[] = {
      {10, -1, 10}, {9, 0, 200}, {183, -1, 183}, {184, 1, 200}, {250, 1, 200},
  };
  for (const auto& c : cases) {
    CSplitterAxis axis = Axis();
    ASSERT_EQ(axis.SplitAt(100), 1);
    EXPECT_EQ(axis.MoveBar(0, c.dropAt), c.closed) << c.dropAt;
    EXPECT_EQ(axis.Count(), c.closed < 0 ? 2 : 1) << c.dropAt;
    EXPECT_EQ(axis.Size(0), c.firstSize) << c.dropAt;
  }
  // Ten tracks at most.
  CSplitterAxis axis = Axis();
  for (int split = 1; split < 10; ++split) ASSERT_EQ(axis.SplitAt(axis.Start(split - 1) + 10), split);
  EXPECT_EQ(axis.SplitAt(axis.Start(9) + 20), -1);
}

}  // namespace
