/*
 * Checks the two brushes, the scratch surface they are shaped from and the pattern brush's message
 * procedure. The paint brush tests read alpha bytes after SetShape and compare them with an
 * ellipse or with values worked out by hand. The pattern brush tests share a fixture that aims a
 * zeroed message at a small grey picture, then look at which pixels changed and what the message
 * reports back. The last test goes through the process-wide pattern brush, while the other pattern
 * tests make their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "engine/paint_test_support.h"
#include "engine/scratch_surface.h"
#include "picture/region_raster.h"
#include "picture/selection.h"
#include "platform/large_blocks.h"

using namespace painttest;

namespace {

int AlphaAt(const CPicture& picture, int x, int y) { return picture.GetAlphaRow(y)[x]; }

// The row span is half-open, and a row without a span counts as outside.
bool InsideEllipse(int w, int h, int x, int y) {
  const auto span = EllipseRowSpan(0, 0, w, h, y);
  return span && x >= (*span)[0] && x < (*span)[1];
}

// The corner tells a new brush from a shaped one: the constructor draws no ellipse, whereas
// SetShape(16, 16, ...) would leave 0 there.
TEST(PaintBrushTest, NewBrushIsAnOpaqueSixteenSquare) {
  CPaintBrush brush;
  EXPECT_EQ(brush.GetWidth(), 16);
  EXPECT_EQ(brush.GetHeight(), 16);
  EXPECT_EQ(AlphaAt(brush, 0, 0), 255);
  EXPECT_FLOAT_EQ(brush.GetFuzziness(), 0.5f);
  EXPECT_FLOAT_EQ(brush.GetOpacity(), 1.0f);
}

TEST(PaintBrushTest, HardEdgeIsTheRasterisedEllipse) {
  CPaintBrush brush;
  // The sizes take different paths: 16 x 16 is mirrored about an even middle, 9 x 5 about an odd
  // one with unequal sides, and 2 x 2 is too small to be mirrored. One brush serves them all, so
  // resizing is covered as well.
  for (auto [w, h] : {std::pair{16, 16}, {9, 5}, {2, 2}}) {
    brush.SetShape(w, h, 0, 0);
    ASSERT_TRUE(brush.IsHardEdged());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(AlphaAt(brush, x, y), InsideEllipse(w, h, x, y) ? 255 : 0) << x << "," << y;
  }
}

TEST(PaintBrushTest, FuzzyEdgeFallsOffBeyondTheInnerRadius) {
  CPaintBrush brush;
  brush.SetShape(16, 16, 50, 0);
  EXPECT_EQ(AlphaAt(brush, 8, 8), 255);
  EXPECT_EQ(AlphaAt(brush, 8, 4), 255);  // distance 4 = inner radius
  EXPECT_EQ(AlphaAt(brush, 8, 3), 191);  // 255 - 255 / 4
  // Distance 7 is 3 past the inner radius: 255 - 3 x 63.75 = 63.75, and the fraction is cut off.
  EXPECT_EQ(AlphaAt(brush, 8, 1), 63);
  // Its own distance, the root of 26, would give 184; 191 shows that the mirrored value wins.
  EXPECT_EQ(AlphaAt(brush, 7, 3), 191);  // the mirror of column 8, written last
  EXPECT_EQ(AlphaAt(brush, 0, 0), 0);
  // The shape is symmetric in both directions.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(AlphaAt(brush, x, y), AlphaAt(brush, 15 - x, y));
      EXPECT_EQ(AlphaAt(brush, x, y), AlphaAt(brush, x, 15 - y));
    }
}

// The system refuses the new size's pixels, then its alpha plane: the brush keeps its shape whole.
TEST(PaintBrushTest, AShapeTheMemoryRefusesLeavesTheBrushAsItWas) {
  // With 0 blocks the pixels fail, with 1 the pixels succeed and the alpha plane fails, so both
  // halves of the allocation check in SetShape are reached.
  for (int allowed : {0, 1}) {
    CPaintBrush brush;
    std::vector<uint8_t> alpha(brush.GetAlphaPlane(), brush.GetAlphaPlane() + 16 * 16);
    {
      // The refusal ends with this scope, which lets the last SetShape of the round succeed and
      // show that the brush still works after a failure.
      platform::ScopedFailingBlocks failing(1000, allowed);
      EXPECT_EQ(brush.SetShape(40, 30, 0, 20), 0) << allowed << " blocks given";
    }
    EXPECT_EQ(brush.GetWidth(), 16) << allowed << " blocks given";
    EXPECT_EQ(brush.GetHeight(), 16) << allowed << " blocks given";
    ASSERT_TRUE(brush.HasAlpha()) << allowed << " blocks given";
    EXPECT_TRUE(std::equal(alpha.begin(), alpha.end(), brush.GetAlphaPlane())) << allowed << " blocks given";
    EXPECT_FLOAT_EQ(brush.GetFuzziness(), 0.5f);
    EXPECT_FLOAT_EQ(brush.GetOpacity(), 1.0f);
    EXPECT_EQ(brush.SetShape(40, 30, 0, 20), 1);
    EXPECT_EQ(brush.GetWidth(), 40);
  }
}

TEST(PaintBrushTest, TransparencyScalesTheAlpha) {
  CPaintBrush opaque, half;
  opaque.SetShape(12, 10, 40, 0);
  half.SetShape(12, 10, 40, 50);
  // Both values are cut to whole numbers, so an odd opaque value misses its exact half by 0.5: 191
  // / 2 is 95.5 against a stored 95. The tolerance sits just above that.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_NEAR(AlphaAt(half, x, y), AlphaAt(opaque, x, y) / 2.0, 0.5001);
  half.SetShape(16, 16, 0, 50);
  // 0.5 x 255 is 127.5, cut to 127.
  EXPECT_EQ(AlphaAt(half, 8, 8), 127);
}

TEST(PaintBrushTest, SmallFixedShapes) {
  CPaintBrush brush;
  // The radius is 0 here, so the slope is a division by zero. The single pixel is at distance 0,
  // which counts as within the inner radius, and the slope is never used.
  brush.SetShape(1, 1, 50, 50);
  EXPECT_EQ(AlphaAt(brush, 0, 0), 127);  // 0.5 x 255
  brush.SetShape(1, 1, 50, 0);
  EXPECT_EQ(AlphaAt(brush, 0, 0), 255);

  // Whatever was drawn on the scratch surface before, the 2 x 3 shape is its four pixels.
  DrawScratchShape(2, 3, 0xFFFFFF, 1);
  brush.SetShape(2, 3, 0, 0);
  // Indexed by row, then column. The left and right columns differ, which also shows that a brush
  // narrower than 3 is not mirrored.
  const std::vector<std::vector<int>> expected = {{255, 0}, {255, 255}, {255, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(AlphaAt(brush, x, y), expected[y][x]) << x << "," << y;
}

TEST(PaintBrushTest, CopyShapeAndColorize) {
  CPaintBrush source, copy;
  source.SetShape(10, 12, 50, 25);
  copy.CopyShape(source);
  EXPECT_EQ(copy.GetWidth(), 10);
  EXPECT_EQ(copy.GetHeight(), 12);
  // Transparency 25 is stored as opacity 0.75, and CopyShape turns it back into 25 percent for
  // SetShape.
  EXPECT_FLOAT_EQ(copy.GetOpacity(), 0.75f);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(AlphaAt(copy, x, y), AlphaAt(source, x, y));

  CPaintBrush brush;
  brush.SetShape(1, 1, 0, 0);
  struct Case {
    int alpha, foreground, background, expected;
  };
  // The second case has a negative difference: -255 x 128 shifted right by 8 rounds down to -128,
  // and 255 - 128 is 127. The cases with alpha 0 and 255 expect the exact colours, which the blend
  // alone would not give for 255.
  for (const Case& c : {Case{128, 255, 0, 127}, Case{128, 0, 255, 127}, Case{0, 10, 200, 200}, Case{255, 255, 0, 255},
                        Case{255, 10, 200, 10}}) {
    // The alpha is written directly, so Colorize can be checked at values the shape itself would
    // not produce.
    brush.GetAlphaRow(0)[0] = static_cast<uint8_t>(c.alpha);
    const Bgr fg = Grey(static_cast<uint8_t>(c.foreground)), bg = Grey(static_cast<uint8_t>(c.background));
    brush.Colorize(fg.data(), bg.data());
    EXPECT_EQ(PixelAt(brush, 0, 0), Grey(static_cast<uint8_t>(c.expected))) << c.alpha;
  }
}

TEST(ScratchSurfaceTest, OutlinesAndReuse) {
  DrawScratchShape(5, 3, 0x123456, 1);  // different sides: a rectangle outline
  const CScratchSurface& surface = GetScratchSurface();
  EXPECT_EQ(surface.GetPixel(0, 1), 0x123456u);
  EXPECT_EQ(surface.GetPixel(4, 2), 0x123456u);
  EXPECT_EQ(surface.GetPixel(2, 1), 0u);

  DrawScratchShape(9, 9, 0xFFFFFF, 0);
  DrawScratchShape(9, 9, 0x00FF00, 1);  // the ellipse's rim over the filled shape of the same size
  EXPECT_EQ(surface.GetPixel(0, 4), 0x00FF00u);
  // The centre is still white, so drawing an outline at an unchanged size keeps what the surface
  // held.
  EXPECT_EQ(surface.GetPixel(4, 4), 0xFFFFFFu);
  EXPECT_EQ(surface.GetPixel(0, 0), 0u);
}

// Records Cornucopia requests.
int cornucopiaRequests = 0;
// Each request adds its argument; the brush passes 1, so the sum is the number of requests.
void CountCornucopia(int show) { cornucopiaRequests += show; }

class PatternBrushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zeroing leaves no selection, the grey switch off and every point at 0, so a test sets only
    // the fields it needs. The three channels must then be switched on, or partial coverage would
    // change nothing.
    std::memset(&message_, 0, sizeof(message_));
    target_ = MakePicture(40, 6, Grey(50));
    message_.target = target_.get();
    message_.channelRed = message_.channelGreen = message_.channelBlue = 1;
  }

  // A dot of one colour (1 x 1) with an optional alpha.
  static std::unique_ptr<CPicture> Dot(Bgr colour, int alpha = -1) {
    auto dot = MakePicture(1, 1, colour);
    // A negative alpha means no alpha plane at all, which sends Stamp down its plain copying path.
    if (alpha >= 0) {
      dot->CreateAlpha();
      dot->GetAlphaRow(0)[0] = static_cast<uint8_t>(alpha);
    }
    return dot;
  }

  BrushMessage message_;
  std::unique_ptr<CPicture> target_;
};

TEST_F(PatternBrushTest, WithoutAPictureItAsksForOne) {
  CPatternBrush brush;
  SetShowCornucopiaHandler(CountCornucopia);
  cornucopiaRequests = 0;
  message_.x = 3;
  brush.Stamp(&message_);
  message_.x1 = 10;
  brush.DrawStroke(&message_);
  SetShowCornucopiaHandler(nullptr);
  // One request comes from Stamp and one from the stroke, although its segment has more than one
  // step.
  EXPECT_EQ(cornucopiaRequests, 2);
  EXPECT_EQ(AllPixels(*target_), AllPixels(*MakePicture(40, 6, Grey(50))));
}

TEST_F(PatternBrushTest, StampCoversTheResizedPictureAndReportsItsFootprint) {
  CPatternBrush brush;
  auto pattern = MakePicture(2, 2, {1, 2, 3});
  // The size differs from the 2 x 2 source, so the checks below can tell the resized brush from
  // the pattern kept at its own size.
  ASSERT_EQ(brush.SetPattern(pattern.get(), 4, 3, 0, 0), 1);
  EXPECT_EQ(brush.GetBrushPicture()->GetWidth(), 4);
  EXPECT_EQ(brush.GetPattern()->GetWidth(), 2);
  message_.x = 1;
  message_.y = 1;
  brush.Stamp(&message_);  // left -1, top 0: columns 0..2 of the picture
  EXPECT_EQ(PixelAt(*target_, 0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(PixelAt(*target_, 2, 2), (Bgr{1, 2, 3}));
  EXPECT_EQ(PixelAt(*target_, 3, 0), Grey(50));
  EXPECT_EQ(PixelAt(*target_, 0, 3), Grey(50));
  EXPECT_EQ(message_.left, 0);
  EXPECT_EQ(message_.top, 0);
  EXPECT_EQ(message_.right, 3);
  EXPECT_EQ(message_.bottom, 3);

  // A selection keeps the dab off its unselected pixels.
  auto other = MakePicture(40, 6, Grey(50));
  CSelection selection;
  selection.Create(other.get());
  // Selects columns 0 and 1. The dab still covers columns 0 to 2, so column 2 must stay grey.
  selection.AddRectangle(0, 0, 2, 6);
  message_.target = other.get();
  message_.selection = &selection;
  brush.Stamp(&message_);
  EXPECT_EQ(PixelAt(*other, 1, 1), (Bgr{1, 2, 3}));
  EXPECT_EQ(PixelAt(*other, 2, 1), Grey(50));
}

TEST_F(PatternBrushTest, TransparencyAndChannelSwitches) {
  CPatternBrush brush;
  auto dot = Dot({10, 100, 200}, 128);
  ASSERT_EQ(brush.SetPattern(dot.get(), 1, 1, 0, 50), 1);
  // Transparency 50 keeps half of the dot's alpha: 128 x 50 / 100 = 64.
  EXPECT_EQ(brush.GetBrushPicture()->GetAlphaRow(0)[0], 64);

  // Set again without transparency, which brings the coverage back to 128 for the blends below.
  ASSERT_EQ(brush.SetPattern(dot.get(), 1, 1, 0, 0), 1);
  message_.x = 5;
  message_.channelAlpha = 1;  // the grey switch
  brush.Stamp(&message_);
  // At coverage 128 over 50 the three channels blend to 30, 75 and 125; the grey switch writes
  // their mean, 230 / 3 = 76, to all three.
  EXPECT_EQ(PixelAt(*target_, 5, 0), Grey((30 + 75 + 125) / 3));

  message_.channelAlpha = 0;
  message_.channelGreen = message_.channelBlue = 0;
  message_.x = 6;
  brush.Stamp(&message_);
  // Only red is still on, and it is the last byte of the pixel.
  EXPECT_EQ(PixelAt(*target_, 6, 0), (Bgr{50, 50, 125}));

  // Full coverage writes the brush colour whatever the switches say.
  auto opaque = Dot({10, 100, 200}, 255);
  ASSERT_EQ(brush.SetPattern(opaque.get(), 1, 1, 0, 0), 1);
  message_.x = 7;
  brush.Stamp(&message_);
  EXPECT_EQ(PixelAt(*target_, 7, 0), (Bgr{10, 100, 200}));
}

TEST_F(PatternBrushTest, StrokeDabsAtTheSpacing) {
  CPatternBrush brush;
  auto dot = Dot({0, 0, 255});
  ASSERT_EQ(brush.SetPattern(dot.get(), 1, 1, 10, 0), 1);
  brush.BeginStroke();
  message_.x0 = 0, message_.y0 = 2, message_.x1 = 35, message_.y1 = 2;
  brush.DrawStroke(&message_);
  std::vector<int> dabs;
  for (int x = 0; x < 40; ++x)
    if (PixelAt(*target_, x, 2) != Grey(50)) dabs.push_back(x);
  // The start at 0 gets no dab, being 0 away from the reference point; 35 is only 5 past the dab
  // at 30.
  EXPECT_EQ(dabs, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(brush.GetLastX(), 30);

  // The next segment of the stroke carries on from the last dab: 39 is only 9 away from it.
  message_.x0 = 35, message_.x1 = 39;
  brush.DrawStroke(&message_);
  for (int x = 31; x < 40; ++x) EXPECT_EQ(PixelAt(*target_, x, 2), Grey(50)) << x;

  // With spacing 0 every step of a new stroke is dabbed, its start included.
  ASSERT_EQ(brush.SetPattern(dot.get(), 1, 1, 0, 0), 1);
  brush.BeginStroke();
  message_.x0 = 0, message_.y0 = 4, message_.x1 = 5, message_.y1 = 4;
  brush.DrawStroke(&message_);
  for (int x = 0; x <= 5; ++x) EXPECT_EQ(PixelAt(*target_, x, 4), (Bgr{0, 0, 255})) << x;
}

TEST_F(PatternBrushTest, BuiltInProcedure) {
  CPatternBrush& brush = GetPatternBrush();
  auto dot = Dot({0, 0, 255});
  ASSERT_EQ(brush.SetPattern(dot.get(), 1, 1, 0, 0), 1);

  message_.code = kBrushSelected;
  // Switched on beforehand, so the zeros below can only come from the procedure.
  message_.widthEnabled = message_.heightEnabled = message_.fuzzinessEnabled = message_.transparencyEnabled = 1;
  EXPECT_EQ(PatternBrushProc(&message_), 1);
  EXPECT_EQ(message_.widthEnabled + message_.heightEnabled + message_.fuzzinessEnabled + message_.transparencyEnabled,
            0);
  EXPECT_EQ(message_.advancedEnabled, 1);
  EXPECT_EQ(message_.width, 1);
  EXPECT_EQ(message_.height, 1);

  message_.code = kBrushBeginStroke;
  EXPECT_EQ(PatternBrushProc(&message_), 1);
  EXPECT_EQ(brush.GetLastX(), -1);
  message_.code = kBrushPoint;
  message_.x = 2, message_.y = 3;
  EXPECT_EQ(PatternBrushProc(&message_), 1);
  EXPECT_EQ(PixelAt(*target_, 2, 3), (Bgr{0, 0, 255}));
  // These codes have no case in the procedure, so it answers 0.
  for (int code : {int{kBrushAnnounced}, int{kBrushEndStroke}, 0}) {
    message_.code = code;
    EXPECT_EQ(PatternBrushProc(&message_), 0) << code;
  }

  // The preview: a checker of 16-pixel cells (no checker size applied), the foreground first, then the dab.
  auto preview = MakePicture(40, 20, Grey(9));
  std::memset(message_.foreColor, 255, 3);
  std::memset(message_.backColor, 0, 3);
  message_.target = preview.get();
  message_.code = kBrushPreview;
  message_.x = 30, message_.y = 5;
  EXPECT_EQ(PatternBrushProc(&message_), 1);
  // The sum of the cell numbers decides the colour: (15, 15) lies in cell 0 + 0, even, so
  // foreground; (16, 15) in 1 + 0, odd, so background; (16, 16) in 1 + 1, foreground again.
  EXPECT_EQ(PixelAt(*preview, 15, 15), Grey(255));
  EXPECT_EQ(PixelAt(*preview, 16, 15), Grey(0));
  EXPECT_EQ(PixelAt(*preview, 16, 16), Grey(255));
  // This point lies in a background cell, so its colour shows that the dab came after the checker.
  EXPECT_EQ(PixelAt(*preview, 30, 5), (Bgr{0, 0, 255}));
}

}  // namespace
