/*
 * Checks the enhancement of single pixels against worked values, with factors derived from the
 * parameters as in real use, then the picture loop with and without a selection. The last test
 * compares the results of different thread counts.
 */
#include "engine/color_enhancement.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Bgr = std::array<uint8_t, 3>;

// Uses the preview's blue scaling unless told otherwise; EnhanceColors itself uses the other one.
Bgr Enhance(const ColorsEnhancementParams& params, Bgr pixel,
            BlueValueScaling scaling = BlueValueScaling::ExactDivision) {
  Bgr out{};
  EnhanceColor(ColorsEnhancementFactors::From(params), scaling, pixel.data(), out.data());
  return out;
}

// Sets one field through a member pointer; the apply flags keep their default of 1.
ColorsEnhancementParams With(int ColorsEnhancementParams::*field, int value) {
  ColorsEnhancementParams params;
  params.*field = value;
  return params;
}

TEST(ColorEnhancementTest, TableOfSingleAdjustments) {
  struct Case {
    const char* name;
    ColorsEnhancementParams params;
    Bgr in, out;
  };
  ColorsEnhancementParams redOnly = With(&ColorsEnhancementParams::red, -100);
  redOnly.applyGreen = redOnly.applyBlue = 0;
  // Pixels are blue, green, red. Contrast +100 doubles the distance from 128: 200 gives 272, cut
  // to 255, and 100 gives 72. Saturation -100 on pure red leaves V at 100 and so ends in white,
  // not in a darker grey.
  const Case cases[] = {
      {"nothing set", {}, {30, 20, 10}, {30, 20, 10}},
      {"brightness +100", With(&ColorsEnhancementParams::brightness, 100), {30, 20, 10}, {255, 255, 255}},
      {"brightness -100", With(&ColorsEnhancementParams::brightness, -100), {30, 20, 10}, {0, 0, 0}},
      {"contrast +100", With(&ColorsEnhancementParams::contrast, 100), {200, 100, 128}, {255, 72, 128}},
      {"red gain -100 on red only", redOnly, {30, 20, 10}, {30, 20, 0}},
      {"hue keeps grey", With(&ColorsEnhancementParams::hue, 10), {128, 128, 128}, {127, 127, 127}},
      {"saturation -100 gives grey", With(&ColorsEnhancementParams::saturation, -100), {0, 0, 255},
       {255, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(Enhance(c.params, c.in), c.out) << c.name;
}

TEST(ColorEnhancementTest, OverflowingChannelIsTakenAsFullByTheHsvStage) {
  ColorsEnhancementParams params;
  params.brightness = 100;
  params.saturation = 10;
  // Brightness adds 255, so the channels reach 265, 275 and 285. Clamped to full they are equal,
  // the saturation is 0, and raising it by a tenth changes nothing; unclamped, the pixel would
  // keep a tint.
  Bgr out = Enhance(params, {10, 20, 30});
  EXPECT_EQ(out, (Bgr{255, 255, 255}));
}

TEST(ColorEnhancementTest, PureHuesSurviveAZeroHueShift) {
  ColorsEnhancementParams params;
  params.value = -50;
  // Half value of pure green: V = 50, so 255 x 0.5.
  EXPECT_EQ(Enhance(params, {0, 255, 0}), (Bgr{0, 127, 0}));
}

TEST(ColorEnhancementTest, InterpolateTruncates) {
  // The exact values are 127.5 and 6.67; rounding would give 128 and 7.
  EXPECT_EQ(Interpolate(0, 255, 50, 100), 127);
  EXPECT_EQ(Interpolate(10, 0, 1, 3), 6);
}

}  // namespace

#include "picture/picture.h"
#include "picture/selection.h"

namespace {

TEST(ColorEnhancementTest, EnhanceColorsChangesOnlySelectedPixels) {
  CPicture picture;
  picture.Create(4, 1);
  CSelection mask;
  mask.Create(&picture);
  // Only the second of four black pixels is selected, so the third must still be 0 after the
  // masked call and change in the call without a mask.
  mask.AddPoint(1, 0);
  ColorsEnhancementParams params;
  params.brightness = 100;
  EnhanceColors(&picture, params, &mask);
  uint8_t pixel[3];
  picture.GetPixel(1, 0, pixel);
  EXPECT_EQ(pixel[0], 255);
  picture.GetPixel(2, 0, pixel);
  EXPECT_EQ(pixel[0], 0);
  EnhanceColors(&picture, params, nullptr);
  picture.GetPixel(2, 0, pixel);
  EXPECT_EQ(pixel[0], 255);
}

}  // namespace

namespace {

TEST(ColorEnhancementTest, SetPixelBrightnessKeepsTheHue) {
  struct Case {
    std::array<uint8_t, 3> in;
    int level;
    std::array<uint8_t, 3> out;
  };
  // {90, 60, 30} has mean 60, so level 120 doubles each channel. Black takes the level itself,
  // clamped from 400 to 255.
  for (Case c : {Case{{0, 0, 0}, 70, {70, 70, 70}}, Case{{90, 60, 30}, 120, {180, 120, 60}},
                 Case{{90, 60, 30}, 0, {0, 0, 0}}, Case{{0, 0, 0}, 400, {255, 255, 255}}}) {
    SetPixelBrightness(c.in.data(), c.level);
    EXPECT_EQ(c.in, c.out) << c.level;
  }
}

}  // namespace

#include "testsupport/row_bands_fixtures.h"

TEST(ColorEnhancementTest, SplitRowsEnhanceAsOneThread) {
  testsupport::SplitScene scene;
  ASSERT_TRUE(scene.Make());
  ColorsEnhancementParams params;
  params.brightness = 12;
  params.contrast = -20;
  params.hue = 15;
  params.saturation = 30;
  // The result of a pixel depends on that pixel alone, so the way the rows are split must not
  // show. The settings above reach the brightness, contrast and HSV steps.
  for (const CSelection* m : scene.Masks())
    EXPECT_TRUE(testsupport::SameOnEveryThreadCount(scene.picture, [&](CPicture& p) { EnhanceColors(&p, params, m); }));
}
