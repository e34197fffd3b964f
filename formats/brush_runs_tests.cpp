// Brush runs against the brush's colour pixel by pixel: every brush kind (colours, the six hatches opaque and
// transparent, a pattern of odd size) painted over runs starting and ending anywhere along rows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "formats/brush_runs.h"
#include "formats/brush_test_support.h"

namespace brush_runs_tests {

namespace {

constexpr int kWidth = 53;

}  // namespace

TEST(BrushRuns, RunsPaintAsEachPixelWould) {
  std::mt19937 random(66);
  std::vector<std::unique_ptr<CPicture>> patterns;
  patterns.push_back(brush_test::RandomPattern(3, 5, random));
  std::vector<uint8_t> before(3 * kWidth);
  for (const CanvasFill& brush : brush_test::EveryBrushKind(patterns))
    for (int y = 0; y < 17; ++y) {
      const int begin = static_cast<int>(random() % kWidth),
                end = begin + static_cast<int>(random() % (kWidth - begin + 1));
      for (uint8_t& byte : before) byte = static_cast<uint8_t>(random());
      std::vector<uint8_t> painted = before, expected = before;
      PaintBrushRun(brush, y, begin, end, painted.data());
      for (int x = begin; x < end; ++x)
        if (const uint8_t* colour = BrushColour(brush, x, y)) std::copy(colour, colour + 3, expected.begin() + 3 * x);
      EXPECT_EQ(painted, expected) << "hatch " << brush.hatch << ", row " << y << ", run " << begin << " to " << end;
    }
}

TEST(BrushRuns, ColourFillsEveryLengthExactly) {
  const uint8_t colour[3] = {1, 2, 3};
  for (int count = 0; count <= 40; ++count) {
    std::vector<uint8_t> pixels(3 * 42, 9);
    FillColour(pixels.data() + 3, count, colour);
    for (int x = 0; x < 42; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(pixels[3 * x + c], x >= 1 && x <= count ? colour[c] : 9) << count << " pixels, at " << x;
  }
}

}  // namespace brush_runs_tests
