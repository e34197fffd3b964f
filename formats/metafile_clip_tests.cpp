// Clipping areas of enhanced metafiles: seeded random walks of clip records and fills, played by the reader and
// by a model that keeps the clipping area as one flag a pixel, must paint the same pixels; and playback stops
// when its progress asks.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "formats/claim_test_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/metafile_reader.h"

namespace metafile_clip_tests {

namespace {

using metafile_test::CEmfWriter;
using metafile_test::Dword;

constexpr int kWidth = 60, kHeight = 40;
// The model also holds a margin around the page, where clipping areas keep the parts they have beyond it.
constexpr int kMargin = 100;
constexpr int kModelWidth = kWidth + 2 * kMargin, kModelHeight = kHeight + 2 * kMargin;

// The model: the clipping area as a flag a pixel of the page and its margin (none: everywhere), the saved
// areas, and the page's colours.
class CClipModel {
 public:
  CClipModel() : page_(kWidth * kHeight, 0xFFFFFF) {}

  // Pixels [left, right) x [top, bottom), corners in any order.
  static std::vector<uint8_t> Area(const std::vector<std::array<int, 4>>& rectangles) {
    std::vector<uint8_t> area(kModelWidth * kModelHeight, 0);
    for (const auto& r : rectangles)
      for (int y = std::min(r[1], r[3]); y < std::max(r[1], r[3]); ++y)
        for (int x = std::min(r[0], r[2]); x < std::max(r[0], r[2]); ++x) area[At(x, y)] = 1;
    return area;
  }
  // Combines the area with the clipping area by a region mode: 1 and, 2 or, 3 xor, 4 difference, 5 copy.
  // Without a clipping area, the page is what the area is taken from or combined with.
  void Combine(const std::vector<uint8_t>& area, int mode) {
    if (!clip_ && mode == 2) return;
    if (!clip_ && mode == 1) mode = 5;
    const std::vector<uint8_t>& current = clip_ && mode != 5 ? *clip_ : Area({{0, 0, kWidth, kHeight}});
    std::vector<uint8_t> result(area.size());
    for (size_t i = 0; i < area.size(); ++i) {
      const uint8_t a = current[i], b = area[i];
      result[i] = mode == 1 ? (a & b) : mode == 2 ? (a | b) : mode == 3 ? (a ^ b) : mode == 4 ? (a & !b) : b;
    }
    clip_ = std::move(result);
  }
  void Offset(int dx, int dy) {
    if (!clip_) return;
    std::vector<uint8_t> moved(clip_->size(), 0);
    for (int y = -kMargin; y < kHeight + kMargin; ++y)
      for (int x = -kMargin; x < kWidth + kMargin; ++x)
        if (Inside(x - dx, y - dy)) moved[At(x, y)] = (*clip_)[At(x - dx, y - dy)];
    clip_ = std::move(moved);
  }
  void Reset() { clip_.reset(); }
  void Save() { saved_.push_back(clip_); }
  void Restore() {
    clip_ = saved_.back();
    saved_.pop_back();
  }
  size_t Saved() const { return saved_.size(); }
  void Fill(const std::array<int, 4>& r, uint32_t colour) {
    for (int y = std::max(0, std::min(r[1], r[3])); y < std::min(kHeight, std::max(r[1], r[3])); ++y)
      for (int x = std::max(0, std::min(r[0], r[2])); x < std::min(kWidth, std::max(r[0], r[2])); ++x)
        if (!clip_ || (*clip_)[At(x, y)]) page_[y * kWidth + x] = colour;
  }
  uint32_t Pixel(int x, int y) const { return page_[y * kWidth + x]; }

 private:
  static bool Inside(int x, int y) {
    return x >= -kMargin && x < kWidth + kMargin && y >= -kMargin && y < kHeight + kMargin;
  }
  static size_t At(int x, int y) { return static_cast<size_t>((y + kMargin) * kModelWidth + x + kMargin); }

  std::optional<std::vector<uint8_t>> clip_;
  std::vector<std::optional<std::vector<uint8_t>>> saved_;
  std::vector<uint32_t> page_;  // 0x00BBGGRR
};

}  // namespace

TEST(MetafileClip, ClipRecordsPaintTheSamePixelsAsAClipMaskDoes) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("walk.emf");
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    auto coordinate = [&](int limit) { return static_cast<int>(random() % (limit + 21)) - 10; };
    auto rectangle = [&] {
      return std::array<int, 4>{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth), coordinate(kHeight)};
    };
    CEmfWriter emf;
    CClipModel model;
    int movedX = 0, movedY = 0;  // how far the moves took clipping areas, together
    emf.Record(37, {static_cast<int32_t>(0x80000008u)});  // no pen
    for (int step = 0; step < 40; ++step) {
      const std::array<int, 4> r = rectangle();
      switch (random() % 7) {
        case 0:
          emf.Record(30, {r[0], r[1], r[2], r[3]});
          model.Combine(CClipModel::Area({r}), 1);
          break;
        case 1:
          emf.Record(29, {r[0], r[1], r[2], r[3]});
          model.Combine(CClipModel::Area({r}), 4);
          break;
        case 2: {
          // Moves that take areas off the page and back: together they stay within half the margin, so that
          // an area made at any point moves less than the margin.
          int dx = static_cast<int>(random() % 61) - 30, dy = static_cast<int>(random() % 61) - 30;
          if (std::abs(movedX + dx) > kMargin / 2 - 8) dx = -dx;
          if (std::abs(movedY + dy) > kMargin / 2 - 8) dy = -dy;
          movedX += dx, movedY += dy;
          emf.Record(26, {dx, dy});
          model.Offset(dx, dy);
          break;
        }
        case 3: {
          // A region of up to three rectangles; an empty one with the copy mode takes the clipping away.
          const int mode = 1 + static_cast<int>(random() % 5), count = static_cast<int>(random() % 4);
          std::vector<std::array<int, 4>> rectangles;
          std::string region = Dword(32) + Dword(1) + Dword(static_cast<uint32_t>(count)) + Dword(0) +
                               std::string(16, '\0');
          for (int k = 0; k < count; ++k) {
            rectangles.push_back(rectangle());
            for (int v : rectangles.back()) region += Dword(static_cast<uint32_t>(v));
          }
          emf.Raw(75, Dword(static_cast<uint32_t>(region.size())) + Dword(static_cast<uint32_t>(mode)) + region);
          if (count == 0 && mode == 5)
            model.Reset();
          else
            model.Combine(CClipModel::Area(rectangles), mode);
          break;
        }
        case 4:
          emf.Record(33, {});
          model.Save();
          break;
        case 5:
          if (model.Saved() == 0) break;
          emf.Record(34, {-1});
          model.Restore();
          break;
        default: {
          const uint32_t colour = random() & 0xFFFFFF;
          emf.Record(39, {step + 1, 0, static_cast<int32_t>(colour), 0}).Record(37, {step + 1});
          emf.Record(43, {r[0], r[1], r[2], r[3]});
          model.Fill(r, colour);
          break;
        }
      }
    }
    testsupport::WriteFileBytes(path, emf.File(0, 0, kWidth, kHeight));
    CPicture picture;
    ASSERT_EQ(LoadEmfFile(path.c_str(), &picture, nullptr), 1) << "seed " << seed;
    ASSERT_EQ(picture.GetWidth(), kWidth);
    int different = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = picture.GetRow(y) + 3 * x;
        different += (p[0] << 16 | p[1] << 8 | p[2]) != static_cast<int>(model.Pixel(x, y));
      }
    EXPECT_EQ(different, 0) << "seed " << seed;
  }
}

TEST(MetafileClip, AnAreaMovedOffThePageAndBackKeepsItsPixels) {
  testsupport::TempFolder folder;
  // The area (10, 10) to (30, 20) goes 200 pixels right, where a blue fill paints nothing, and comes back for
  // a red one; an area that is only the part beyond the page's left edge comes back as that part.
  metafile_test::CWmfWriter wmf;
  wmf.Record(0x020B, {0, 0}).Record(0x020C, {kHeight, kWidth}).Pen(5, 0, 0).Record(0x012D, {0});
  wmf.Record(0x0416, {20, 30, 10, 10}).Record(0x0220, {0, 200});
  wmf.Brush(0, 0xFF0000).Record(0x012D, {1}).Record(0x041B, {kHeight, kWidth, 0, 0});
  wmf.Record(0x0220, {0, -200}).Brush(0, 0x0000FF).Record(0x012D, {2}).Record(0x041B, {kHeight, kWidth, 0, 0});
  CEmfWriter emf;
  emf.Record(37, {static_cast<int32_t>(0x80000008u)}).Record(30, {-20, 10, 5, 20}).Record(26, {-100, 0});
  emf.Record(39, {1, 0, 0xFF0000, 0}).Record(37, {1}).Record(43, {0, 0, kWidth, kHeight});
  emf.Record(26, {120, 0}).Record(39, {2, 0, 0x0000FF, 0}).Record(37, {2}).Record(43, {0, 0, kWidth, kHeight});
  struct Case {
    const char* name;
    std::string bytes;
    PictureLoadFn load;
    std::array<int, 4> red;  // where the red fill paints
  } cases[] = {{"moved.wmf", wmf.Plain(), LoadWmfFile, {10, 10, 30, 20}},
               {"moved.emf", emf.File(0, 0, kWidth, kHeight), LoadEmfFile, {0, 10, 25, 20}}};
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    CPicture picture;
    ASSERT_EQ(c.load(path.c_str(), &picture, nullptr), 1) << c.name;
    ASSERT_EQ(picture.GetWidth(), kWidth) << c.name;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool red = x >= c.red[0] && x < c.red[2] && y >= c.red[1] && y < c.red[3];
        const uint8_t* p = picture.GetRow(y) + 3 * x;
        wrong += red ? !(p[0] == 0 && p[1] == 0 && p[2] == 255) : !(p[0] == 255 && p[1] == 255 && p[2] == 255);
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(MetafileClip, RegionObjectsClipUnderTheMappingOfEachSelect) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("region.wmf");
  // A window of 120 x -80 units from (originX, 80) on a page of 60 x 40 pixels (120 x 80 units at 192 an
  // inch): x' = (x - originX) / 2, y' = 40 - y / 2.
  // The region: a rectangle, one given corner to corner the other way, and one that touches the first.
  const std::vector<std::array<int, 4>> rectangles = {{10, 10, 50, 30}, {100, 70, 80, 50}, {50, 10, 70, 20}};
  metafile_test::CWmfWriter wmf;
  wmf.Record(0x020B, {80, 0}).Record(0x020C, {-80, 120}).Pen(5, 0, 0).Record(0x012D, {0}).Region(rectangles);
  // Selected (SelectClipRegion) and filled red; moved 10 pixels left by the window, selected again
  // (SelectObject) and filled blue; back under the first window and selected again for green.
  const struct {
    int originX;
    int function;
    uint32_t colour;  // 0x00BBGGRR
  } steps[] = {{0, 0x012C, 0x0000FF}, {20, 0x012D, 0xFF0000}, {0, 0x012C, 0x00FF00}};
  int slot = 2;
  for (const auto& step : steps) {
    wmf.Record(0x020B, {80, step.originX}).Record(step.function, {1});
    wmf.Brush(0, step.colour).Record(0x012D, {slot++}).Record(0x041B, {-1000, 1000, 1000, -1000});
  }
  testsupport::WriteFileBytes(path, wmf.Placeable(0, 0, 120, 80, 192));
  CPicture picture;
  ASSERT_EQ(LoadWmfFile(path.c_str(), &picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), kWidth);
  // A pixel is in the region when the logical point under its centre (never on an edge here) is.
  auto inside = [&](int x, int y, int originX) {
    const int lx = 2 * x + 1 + originX, ly = 80 - 2 * y - 1;
    for (const auto& r : rectangles)
      if (lx > std::min(r[0], r[2]) && lx < std::max(r[0], r[2]) && ly > std::min(r[1], r[3]) &&
          ly < std::max(r[1], r[3]))
        return true;
    return false;
  };
  int wrong = 0, green = 0, blue = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = picture.GetRow(y) + 3 * x;
      const uint32_t colour = p[0] << 16 | p[1] << 8 | p[2];
      const uint32_t expected = inside(x, y, 0) ? 0x00FF00 : inside(x, y, 20) ? 0xFF0000 : 0xFFFFFF;
      wrong += colour != expected;
      green += expected == 0x00FF00;
      blue += expected == 0xFF0000;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(green, 0);
  EXPECT_GT(blue, 0);
}

TEST(MetafileClip, PlaybackStopsWhenItsProgressAsks) {
  testsupport::TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    PictureLoadFn load;
  } cases[] = {{"clips.wmf", formats_test::WmfWithClips(300, 100), LoadWmfFile},
               {"clips.emf", formats_test::EmfWithClips(300, 100), LoadEmfFile}};
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    CPicture picture;
    EXPECT_EQ(c.load(path.c_str(), &picture, &formats_test::kCancellingProgress), 0) << c.name;
    EXPECT_EQ(c.load(path.c_str(), &picture, nullptr), 1) << c.name;
  }
}

}  // namespace metafile_clip_tests
