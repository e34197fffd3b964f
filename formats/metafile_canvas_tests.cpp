// What the canvas lets a glyph draw: the bounds of the box's pixels on the picture and in the clipping area,
// against the pixels counted one by one, for seeded random areas with holes and boxes partly off the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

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

}  // namespace metafile_canvas_tests
