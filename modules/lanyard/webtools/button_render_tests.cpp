/*
 * Renders buttons over small pictures and compares single pixels with values worked out from the
 * blending formula. Most tests start from a flat grey, so a changed pixel shows that a side was
 * drawn there and an unchanged one that it was not. Presets are picked by index, which ties these
 * tests to the order of the list in ButtonPresets.
 */
#include "modules/lanyard/webtools/button_render.h"

#include <gtest/gtest.h>

#include <cstring>

#include "picture/picture.h"
#include "picture/picture_painters.h"
#include "testsupport/picture_fixtures.h"

namespace {

void FillGrey(CPicture& picture, int width, int height, uint8_t grey) {
  ASSERT_EQ(picture.Create(width, height), 1);
  const uint8_t bgr[3] = {grey, grey, grey};
  FillPictureSolidRect(&picture, 0, 0, width, height, bgr);
}

// Blue is the first of three bytes per pixel; on grey pictures with grey sides it stands for all
// channels.
int Blue(const CPicture& picture, int x, int y) { return picture.GetRow(y)[3 * x]; }

// For the left side, 25 % transparency gives an opacity of 75 * 255 / 100 = 191, and (256 * 128 +
// 127 * 191) >> 8 = 222.
TEST(ButtonRender, DefaultsLightenLeftAndTopDarkenRightAndBottom) {
  CPicture picture;
  FillGrey(picture, 100, 40, 128);
  const ButtonSettings settings = DefaultButtonSettings();
  EXPECT_EQ(ButtonBorders(settings, 100, 40), (std::array<int, 4>{10, 4, 10, 4}));
  ASSERT_EQ(RenderButton(&picture, &settings), 1);
  // Each border blends its colour with opacity (100 - transparency) x 255 / 100.
  EXPECT_EQ(Blue(picture, 2, 20), 222);   // left, 25 % white
  EXPECT_EQ(Blue(picture, 50, 1), 203);   // top, 40 % white
  EXPECT_EQ(Blue(picture, 97, 20), 77);   // right, 60 % black
  EXPECT_EQ(Blue(picture, 50, 38), 64);   // bottom, 50 % black
  // The inner rectangle, columns 10..89 and rows 4..35, keeps the picture.
  for (const auto& [x, y] : {std::pair{10, 20}, {89, 20}, {50, 4}, {50, 35}, {10, 4}, {89, 35}}) {
    EXPECT_EQ(Blue(picture, x, y), 128) << x << "," << y;
  }
  // The nearest border pixels just outside the inner rectangle, one per side.
  for (const auto& [x, y] : {std::pair{9, 20}, {90, 20}, {50, 3}, {50, 36}}) {
    EXPECT_NE(Blue(picture, x, y), 128) << x << "," << y;
  }
}

TEST(ButtonRender, TransparencyEndsLeaveOrReplaceThePicture) {
  CPicture picture;
  FillGrey(picture, 30, 30, 100);
  ButtonSettings settings = ButtonPresets()[7];  // "Solid Frame": opaque white on all four
  ASSERT_EQ(RenderButton(&picture, &settings), 1);
  // Opaque white over 100 gives (256 * 100 + 155 * 255) >> 8 = 254, hence not exactly 255.
  EXPECT_GE(Blue(picture, 0, 0), 254);
  EXPECT_GE(Blue(picture, 29, 15), 254);
  EXPECT_EQ(Blue(picture, 15, 15), 100);
  for (ButtonSide& side : settings.sides) side.transparency = 100;
  CPicture clear;
  FillGrey(clear, 30, 30, 100);
  ASSERT_EQ(RenderButton(&clear, &settings), 1);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(Blue(clear, x, y), 100);
}

// The tightest case is the preset with 50 % sides: at 60 x 30 left takes 30 columns and right 29,
// top 15 rows and bottom 14, so (30, 15) is the whole inner box.
TEST(ButtonRender, EveryPresetDrawsItsBordersAndKeepsTheTextBox) {
  for (const ButtonSettings& preset : ButtonPresets()) {
    CPicture picture;
    FillGrey(picture, 60, 30, 100);
    ASSERT_EQ(RenderButton(&picture, &preset), 1) << preset.name;
    for (const auto& [x, y] : {std::pair{0, 15}, {30, 0}, {59, 15}, {30, 29}}) {
      EXPECT_NE(Blue(picture, x, y), 100) << preset.name << " " << x << "," << y;
    }
    // A grey picture shrunk into the box is still grey there.
    EXPECT_EQ(Blue(picture, 30, 15), 100) << preset.name;
  }
}

TEST(ButtonRender, ShadePutsTheShadeColourOnTheOuterEdge) {
  CPicture picture;
  FillGrey(picture, 40, 40, 128);
  const ButtonSettings& pyramid = ButtonPresets()[9];
  ASSERT_EQ(RenderButton(&picture, &pyramid), 1);
  // The left side is 20 pixels thick here, so column 18 lies near the inner end of its shade.
  EXPECT_LT(Blue(picture, 0, 20), Blue(picture, 18, 20));  // black outside, white towards the centre
  EXPECT_LT(Blue(picture, 20, 0), Blue(picture, 20, 18));
  EXPECT_EQ(InterpolateValue(0, 255, 5, 10), 127);
  EXPECT_EQ(InterpolateValue(255, 0, 1, 3), 170);
}

TEST(ButtonRender, StretchShrinksIntoTheBoxAndFillsTheRest) {
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 40, 20, false));
  ButtonSettings settings = ButtonPresets()[1];  // "Shadow": stretch, no fill
  // Fully transparent sides leave no trace, so what changes comes from the stretch and the fill
  // alone.
  for (ButtonSide& side : settings.sides) side.transparency = 100;
  CPicture source;
  ASSERT_EQ(source.Copy(&picture), 1);
  ASSERT_EQ(RenderButton(&picture, &settings), 1);
  EXPECT_EQ(0, std::memcmp(picture.GetRow(0), source.GetRow(0), 3 * 40));  // outer rows untouched
  settings.fillBackground = 1;
  settings.backgroundColor[0] = 9;
  ASSERT_EQ(RenderButton(&picture, &settings), 1);
  EXPECT_EQ(Blue(picture, 0, 0), 9);
  EXPECT_EQ(Blue(picture, 39, 19), 9);
}

TEST(ButtonRender, OversizedBordersLeaveAOnePixelBox) {
  ButtonSettings settings = ButtonPresets()[2];
  for (ButtonSide& side : settings.sides) side.size = 80;
  settings.sides[kSideTop].percent = 0;
  settings.sides[kSideTop].size = 500;
  settings.sides[kSideBottom].size = -20;
  // Left takes 8 of 10 columns and leaves right 1; top is cut from 500 to 5 of 6 rows, and the
  // negative bottom becomes 0.
  EXPECT_EQ(ButtonBorders(settings, 10, 6), (std::array<int, 4>{8, 5, 1, 0}));
  CPicture picture;
  FillGrey(picture, 10, 6, 50);
  EXPECT_EQ(RenderButton(&picture, &settings), 1);
  CPicture tiny;
  // In a 1 x 1 picture all four borders are cut to 0, and rendering must still succeed.
  FillGrey(tiny, 1, 1, 50);
  EXPECT_EQ(RenderButton(&tiny, &settings), 1);
}

}  // namespace
