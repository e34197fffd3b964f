#include "vyx/layout_checks.h"

#include <gtest/gtest.h>

#include "vyx/control_geometry.h"

namespace {

TEST(LayoutChecks, GroupFramesHaveTheirLinesOnTheEdgesAndBesideTheTitle) {
  // 100 x 50, a gap 12 wide and 14 high, a title 30 wide: the top line's middle is at 7.
  std::vector<QRect> lines = GroupFrameLines(QSize(100, 50), QSize(12, 14), 30);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], QRect(0, 48, 99, 1));   // bottom
  EXPECT_EQ(lines[1], QRect(0, 7, 1, 42));    // left
  EXPECT_EQ(lines[2], QRect(98, 7, 1, 42));   // right
  EXPECT_EQ(lines[3], QRect(0, 7, 11, 1));    // top, before the title
  EXPECT_EQ(lines[4], QRect(44, 7, 55, 1));   // top, after the title
  // A title wider than the box leaves no top line after it.
  EXPECT_EQ(GroupFrameLines(QSize(40, 30), QSize(12, 14), 60).size(), 4u);
  EXPECT_EQ(SeparatorStrip(QSize(80, 1)), QRect(0, -1, 80, 2));
  EXPECT_EQ(SeparatorStrip(QSize(2, 60)), QRect(0, 0, 2, 60));
}

TEST(LayoutChecks, ControlsOverAGroupsLinesAndSeparatorsThroughControlsAreFaults) {
  GroupFrame colours{"Colors", GroupFrameLines(QSize(200, 100), QSize(12, 14), 40)};
  for (QRect& line : colours.lines) line.translate(20, 10);
  const std::vector<GroupFrame> groups = {colours};
  struct Case {
    const char* name;
    QRect outline;
    QRect ink;
    size_t faults;
  };
  // The group spans 20..219 across and 10..109 down; its bottom line is drawn on rows 108 and 109.
  const Case cases[] = {
      {"inside, clear of the lines", QRect(30, 30, 100, 20), QRect(30, 30, 40, 20), 0},
      {"label over the bottom line", QRect(30, 96, 100, 13), QRect(30, 98, 40, 9), 1},
      {"button on the right line", QRect(200, 40, 20, 14), QRect(200, 40, 20, 14), 1},
      {"outside the group", QRect(230, 40, 20, 14), QRect(230, 40, 20, 14), 0},
      {"just above the bottom line", QRect(30, 90, 100, 18), QRect(30, 90, 100, 18), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CrossingFaults({{c.name, c.outline, c.ink}}, groups, {}).size(), c.faults) << c.name;

  // A separator through a button is a fault; one through a label's empty room is not.
  const std::vector<Separator> separators = {{"Aspect", QRect(60, 51, 160, 2)}};
  EXPECT_EQ(CrossingFaults({{"Save", QRect(196, 42, 24, 24), QRect(196, 42, 24, 24)}}, {}, separators),
            std::vector<std::string>{"line Aspect crosses control Save"});
  EXPECT_TRUE(CrossingFaults({{"Aspect label", QRect(20, 46, 60, 13), QRect(20, 46, 30, 13)}}, {}, separators).empty());
}

TEST(LayoutChecks, ASideBandHoldsItsTitleWithAPixelEachEnd) {
  EXPECT_EQ(SideTitleShortfall(100, 102), 0);
  EXPECT_EQ(SideTitleShortfall(100, 101), 1);
  EXPECT_EQ(SideTitleShortfall(180, 120), 62);
  EXPECT_EQ(SideTitleShortfall(0, 0), 2);
}

}  // namespace
