// The picture filter plug-in's table, its helpers and its own scaling, in this program and through the
// built bxpic.rpf.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "picture/picture.h"
#include "plugins/bxpic/filter_random.h"
#include "plugins/bxpic/filter_work.h"
#include "plugins/bxpic/picture_scaling.h"
#include "plugins/frame/filter_host_harness.h"

namespace {

// Goes through the built plug-in file, so it covers the exported entry and the registration as
// well as the table.
TEST(BxPicPlugin, ListsItsThirtyFourFiltersInTableOrder) {
  filterhost::CFilterHost host;
  ASSERT_TRUE(host.Open(std::string(ORVEX_PLUGIN_DIR) + "/bxpic.rpf")) << host.Error();
  const PluginInfo* info = nullptr;
  ASSERT_EQ(host.Identify()(2, 0, &info), 1);
  EXPECT_STREQ(info->name, "Brelix Picture Filters");
  const FilterList& list = host.List();
  // Written out again instead of taken from the table, so that a moved or renamed row fails here.
  const char* names[] = {"Emboss",
                         "Mosaic",
                         "Vertical Flip",
                         "Horizontal Flip",
                         "Spherize",
                         "Bubble",
                         "Interlace",
                         "Displace",
                         "Displace Mosaic",
                         "Flag",
                         "Scratch",
                         "Zoom",
                         "Line Art",
                         "Motion Blur",
                         "Rotate",
                         "Twirl",
                         "Wind",
                         "Blur",
                         "Camera View",
                         "Move",
                         "Range Wind",
                         "Light Wind",
                         "Title",
                         "Polar Coordinates",
                         "Lazer",
                         "Lazer Morph",
                         "16/9",
                         "Speed Zoom",
                         "Mirror",
                         "Add Noise",
                         "Add Dust",
                         "Roll",
                         "Reverse Polar",
                         "Brick"};
  // Must stop the test on failure: the loop below indexes names by this count and would read past
  // its 34 entries if the list were longer.
  ASSERT_EQ(list.count, 34);
  for (int i = 0; i < list.count; ++i) {
    const FilterRecord& record = list.records[i];
    EXPECT_STREQ(record.name, names[i]);
    EXPECT_STREQ(record.family, "Brelix Picture Filters");
    EXPECT_EQ(record.index, static_cast<uint32_t>(i));
    // Every record has ten slots of each sort, however few the filter defines; Interlace defines
    // no parameter at all.
    EXPECT_EQ(record.parameterCount, 10);
    EXPECT_EQ(record.optionCount, 10);
  }
  const FilterRecord* speedZoom = host.Find("Speed Zoom");
  EXPECT_STREQ(speedZoom->helpPage, "plug-ins\\bxkypic\\speedzomm.htm");
  EXPECT_EQ(speedZoom->helpTopic, 27);
  EXPECT_EQ(host.Find("16/9")->helpTopic, 0);
  // Steps: "0" for numbers, "0 0 0" for colours unless the entry names one.
  const FilterRecord* bubble = host.Find("Bubble");
  // The arrays are indexed by slot, starting at 1, so parameters[10] is the last one.
  EXPECT_STREQ(bubble->parameters[10].value, "20 %");
  EXPECT_STREQ(bubble->parameters[10].second, "0.0 %");
  EXPECT_STREQ(bubble->parameters[9].second, "0 0 0");
  EXPECT_STREQ(bubble->parameters[1].second, "0");
  EXPECT_EQ(bubble->parameters[3].kind, 5);
  EXPECT_EQ(bubble->options[3].group, 1);
  // Bubble defines options 1 to 3 only, so slot 5 still holds the mark of an undefined option.
  EXPECT_EQ(bubble->options[5].value, -1);
}

// Entry i is i/256 of the way: 255 x 128 / 256 = 127.5 gives 127, and the last entry, 255 x 255 /
// 256, gives 254, so pure white is not reached.
TEST(BxPicHelpers, GradientTableStopsOneStepShortOfItsEnd) {
  const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
  uint8_t table[256 * 3];
  MakeGradientTable(black, white, 256, table);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[3 * 128], 127);
  EXPECT_EQ(table[3 * 255], 254);
}

// These are the first three numbers of the Microsoft C runtime's rand() after srand(1). Filters
// that draw from the generator repeat their picture only while this sequence holds.
TEST(BxPicHelpers, RandomNumbersFollowTheClassicGenerator) {
  SeedFilterRand(1);
  EXPECT_EQ(FilterRand(), 41);
  EXPECT_EQ(FilterRand(), 18467);
  EXPECT_EQ(FilterRand(), 6334);
}

TEST(BxPicHelpers, BlendBlockMixesOnlyWhereTheSourceExists) {
  CPicture destination, source;
  ASSERT_TRUE(destination.Create(3, 1) && source.Create(3, 1));
  for (int x = 0; x < 3; ++x) {
    const uint8_t d[3] = {200, 200, 200}, s[3] = {100, 100, 100};
    destination.SetPixel(x, 0, d);
    source.SetPixel(x, 0, s);
  }
  // The source begins at column 1, so destination column x takes source column x - 1. The weight
  // is the share of the destination: 128 gives 100 + 50 = 150, and the 0 used further down gives
  // the plain source.
  BlendBlock(&destination, 0, 0, 3, 1, &source, 1, 0, 128.0f);
  EXPECT_EQ(destination.GetRow(0)[0], 200);                    // source pixel -1 does not exist
  EXPECT_EQ(destination.GetRow(0)[3], 100 + 100 * 128 / 255);  // s + (d - s) x w / 255
  BlendBlock(&destination, 0, 0, 3, 1, &source, 0, 0, 0.0f);
  EXPECT_EQ(destination.GetRow(0)[0], 100);
}

// One row of pixels whose blue, green and red are all the given levels.
void GreyRow(CPicture& picture, std::initializer_list<int> levels) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(picture.Create(static_cast<int>(levels.size()), 1));
  int x = 0;
  for (int level : levels) {
    const uint8_t pixel[3] = {static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level)};
    picture.SetPixel(x++, 0, pixel);
  }
}

// The first byte of each pixel, row after row; one channel is enough because the pictures are
// grey.
std::vector<int> Blues(const CPicture& picture) {
  std::vector<int> blues;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) blues.push_back(picture.GetRow(y)[3 * x]);
  return blues;
}

TEST(BxPicScaling, ResizesByInterpolationAndBoxAverage) {
  CPicture picture;
  GreyRow(picture, {0, 255});
  // Both end pixels stay in place and the steps between are 255 / 4 = 63.75, cut to whole numbers:
  // 63, 127, 191.
  ASSERT_EQ(ResizeWidth(&picture, 5), 1);
  EXPECT_EQ(Blues(picture), (std::vector<int>{0, 63, 127, 191, 255}));
  // The middle pixel, 127, counts in both boxes, which makes 190 / 3 = 63 and 573 / 3 = 191.
  ASSERT_EQ(ResizeWidth(&picture, 2), 1);  // ratio 2.5: boxes 0..2 and 2..4
  EXPECT_EQ(Blues(picture), (std::vector<int>{(0 + 63 + 127) / 3, (127 + 191 + 255) / 3}));
  // A single pixel has nothing to interpolate towards: it is repeated, in both directions.
  GreyRow(picture, {90});
  ASSERT_EQ(ResizeWidth(&picture, 4), 1);
  EXPECT_EQ(Blues(picture), (std::vector<int>{90, 90, 90, 90}));
  // Four columns by three rows make the twelve values.
  ASSERT_EQ(ResizeHeight(&picture, 3), 1);
  EXPECT_EQ(Blues(picture), std::vector<int>(12, 90));
}

TEST(BxPicScaling, NearestScalingTakesEveryOtherColumn) {
  CPicture picture;
  GreyRow(picture, {10, 20, 30, 40});
  // Columns 0 and 2 are taken as they are; averaging would have given 15 and 35.
  ASSERT_EQ(ScalePictureNearest(&picture, 2, 1), 1);
  EXPECT_EQ(Blues(picture), (std::vector<int>{10, 30}));
  ResizeToSize(&picture, 2, 1);  // its own size: nothing happens
  EXPECT_EQ(Blues(picture), (std::vector<int>{10, 30}));
  // The new middle column is (10 + 30) / 2 = 20, and the single row is repeated.
  ResizeToSize(&picture, 3, 2);
  EXPECT_EQ(Blues(picture), (std::vector<int>{10, 20, 30, 10, 20, 30}));
}

}  // namespace
