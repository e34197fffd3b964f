// Raster operations by words against ApplyRop3 pixel by pixel: all 256 operations, with and without a source,
// for every brush kind (colours, the six hatches opaque and transparent, patterns narrower and wider than the
// 64 pixels a brush row is laid out over, of odd sizes), over runs starting and ending anywhere along rows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "formats/brush_test_support.h"
#include "formats/raster_operation.h"

namespace raster_operation_tests {

TEST(RasterOperation, RunsCombineAsEachPixelWould) {
  constexpr int kWidth = 211;
  std::mt19937 random(74);
  std::vector<std::unique_ptr<CPicture>> patterns;
  for (const auto& [width, height] : {std::pair{3, 5}, std::pair{8, 8}, std::pair{1, 2}, std::pair{37, 23},
                                     std::pair{97, 3}})
    patterns.push_back(brush_test::RandomPattern(width, height, random));
  std::vector<uint8_t> before(3 * kWidth), source(3 * kWidth);
  for (const CanvasFill& brush : brush_test::EveryBrushKind(patterns))
    for (int rop = 0; rop < 256; ++rop) {
      const CRasterOperation alone(static_cast<uint8_t>(rop), brush, false);
      const CRasterOperation withSource(static_cast<uint8_t>(rop), brush, true);
      for (int y = 0; y < 6; ++y) {
        const int row = static_cast<int>(random() % 100);
        const int begin = static_cast<int>(random() % kWidth),
                  end = begin + static_cast<int>(random() % (kWidth - begin + 1));
        for (uint8_t& byte : before) byte = static_cast<uint8_t>(random());
        for (uint8_t& byte : source) byte = static_cast<uint8_t>(random());
        std::vector<uint8_t> combined = before, sourced = before, pixelwise = before, pixelwiseSourced = before;
        alone.Combine(row, begin, end, combined.data());
        withSource.Combine(row, begin, end, source.data(), sourced.data());
        for (int x = begin; x < end; ++x) {
          const uint8_t* colour = BrushColour(brush, x, row);
          for (int c = 0; c < 3; ++c) {
            const uint8_t pattern = colour ? colour[c] : 0;
            uint8_t& plain = pixelwise[3 * x + c];
            plain = ApplyRop3(static_cast<uint8_t>(rop), pattern, 0, plain);
            uint8_t& sourcedPixel = pixelwiseSourced[3 * x + c];
            sourcedPixel = ApplyRop3(static_cast<uint8_t>(rop), pattern, source[3 * (x - begin) + c], sourcedPixel);
          }
        }
        ASSERT_EQ(combined, pixelwise) << "operation " << rop << ", hatch " << brush.hatch << ", row " << row
                                       << ", run " << begin << " to " << end;
        ASSERT_EQ(sourced, pixelwiseSourced) << "operation " << rop << " with a source, hatch " << brush.hatch
                                             << ", row " << row << ", run " << begin << " to " << end;
      }
    }
}

}  // namespace raster_operation_tests
