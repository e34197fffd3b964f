// What the canvas lets a glyph draw: the bounds of the box's pixels on the picture and in the clipping area,
// against the pixels counted one by one, for seeded random areas with holes and boxes partly off the picture.
// Bitmaps under every raster operation against ApplyRop3 pixel by pixel, for every brush kind, stretched,
// shrunk, mirrored, partly beyond the source and the picture, within a clipping area.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "formats/brush_test_support.h"
#include "formats/metafile_canvas.h"

namespace metafile_canvas_tests {

namespace {

constexpr int kWidth = 50, kHeight = 40;

// The bounds of the box's pixels that lie on the picture and in the region (null: everywhere), pixel by pixel.
PixelRect CountedBounds(const PixelRect& box, const CPixelRegion* region) {
  PixelRect bounds{kWidth, kHeight, 0, 0};
  bool any = false;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, kHeight); ++y)
    for (int x = std::max(box.left, 0); x < std::min(box.right, kWidth); ++x)
      if (region == nullptr || region->Contains(x, y)) {
        any = true;
        bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                  std::max(bounds.bottom, y + 1)};
      }
  return any ? bounds : PixelRect{};
}

bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(MetafileCanvas, DrawableBoundsAreThoseOfTheBoxsPixelsOnThePictureAndInTheClip) {
  std::mt19937 random(66);
  auto coordinate = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit + 30)) - 15; };
  auto rectangle = [&] {
    const int x0 = coordinate(kWidth), x1 = coordinate(kWidth), y0 = coordinate(kHeight), y1 = coordinate(kHeight);
    return PixelRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  };
  CPicture picture;
  ASSERT_TRUE(picture.Create(kWidth, kHeight));
  CMetafileCanvas canvas(&picture);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<PixelRect> parts, holes;
    for (int i = 0; i < 1 + trial % 5; ++i) parts.push_back(rectangle());
    for (int i = 0; i < trial % 3; ++i) holes.push_back(rectangle());
    const CPixelRegion clip =
        CPixelRegion::FromRectangles(parts).Combine(CPixelRegion::FromRectangles(holes), CPixelRegion::kDiff);
    const bool clipped = trial % 4 != 0;
    canvas.SetClip(clipped ? &clip : nullptr);
    for (int box = 0; box < 10; ++box) {
      const PixelRect glyph = rectangle();
      const PixelRect expected = CountedBounds(glyph, clipped ? &clip : nullptr);
      const PixelRect drawable = canvas.DrawableBounds(glyph);
      const bool empty = drawable.left >= drawable.right || drawable.top >= drawable.bottom;
      if (expected.right == 0)
        EXPECT_TRUE(empty) << "trial " << trial << ", box " << box;
      else
        EXPECT_TRUE(drawable == expected) << "trial " << trial << ", box " << box;
    }
  }
}

TEST(MetafileCanvas, BitmapsCombineUnderEveryRasterOperationAsEachPixelWould) {
  std::mt19937 random(74);
  std::vector<std::unique_ptr<CPicture>> patterns;
  patterns.push_back(brush_test::RandomPattern(8, 8, random));
  patterns.push_back(brush_test::RandomPattern(37, 23, random));
  const std::vector<CanvasFill> brushes = brush_test::EveryBrushKind(patterns);
  const std::unique_ptr<CPicture> source = brush_test::RandomPattern(13, 9, random);
  const CPixelRegion clip = CPixelRegion::FromRectangles(std::vector<PixelRect>{{4, 3, 30, 25}, {20, 10, 47, 38}});
  CPicture picture, low, high;
  ASSERT_TRUE(picture.Create(kWidth, kHeight) && low.Create(kWidth, kHeight) && high.Create(kWidth, kHeight));
  auto fill = [](CPicture* target, auto byte) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < 3 * kWidth; ++x) target->GetRow(y)[x] = byte();
  };
  // Source rectangles (x, y, width, height; negative extents mirror, some reach beyond the bitmap) onto
  // destination corners stretching, shrinking, mirroring and passing the picture's edges.
  const struct Draw {
    int sourceX, sourceY, sourceWidth, sourceHeight;
    CanvasPoint corner1, corner2;
  } draws[] = {{0, 0, 13, 9, {2.3, 1.7}, {47.9, 35.2}}, {3, 2, -3, 5, {40.5, 30.5}, {10.2, 4.4}},
               {-4, 5, 20, 8, {-6.1, 20.3}, {56.6, 47.0}}, {0, 0, 13, 9, {5.5, 5.5}, {11.2, 9.9}}};
  for (int rop = 0; rop < 256; ++rop) {
    const CanvasFill& brush = brushes[static_cast<size_t>(rop) % brushes.size()];
    const Draw& d = draws[static_cast<size_t>(rop) % std::size(draws)];
    const bool clipped = rop % 3 == 0;
    // Where the copied source lands, and what it shows there: the same on a black and on a white picture.
    for (CPicture* copy : {&low, &high}) {
      fill(copy, [copy, &low] { return copy == &low ? uint8_t{0} : uint8_t{255}; });
      CMetafileCanvas canvas(copy);
      canvas.SetClip(clipped ? &clip : nullptr);
      canvas.DrawPicture(*source, d.sourceX, d.sourceY, d.sourceWidth, d.sourceHeight, d.corner1, d.corner2);
    }
    fill(&picture, [&] { return static_cast<uint8_t>(random()); });
    std::vector<uint8_t> expected;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t *shown = low.GetRow(y) + 3 * x, *destination = picture.GetRow(y) + 3 * x;
        const bool covered = std::equal(shown, shown + 3, high.GetRow(y) + 3 * x);
        const uint8_t* colour = BrushColour(brush, x, y);
        for (int c = 0; c < 3; ++c)
          expected.push_back(covered ? ApplyRop3(static_cast<uint8_t>(rop), colour ? colour[c] : 0, shown[c],
                                                 destination[c])
                                     : destination[c]);
      }
    CMetafileCanvas canvas(&picture);
    canvas.SetClip(clipped ? &clip : nullptr);
    canvas.DrawPicture(*source, d.sourceX, d.sourceY, d.sourceWidth, d.sourceHeight, d.corner1, d.corner2,
                       static_cast<uint8_t>(rop), &brush);
    std::vector<uint8_t> drawn;
    for (int y = 0; y < kHeight; ++y) drawn.insert(drawn.end(), picture.GetRow(y), picture.GetRow(y) + 3 * kWidth);
    ASSERT_EQ(drawn, expected) << "operation " << rop << ", hatch " << brush.hatch << ", draw "
                               << rop % std::size(draws);
  }
}

}  // namespace metafile_canvas_tests
