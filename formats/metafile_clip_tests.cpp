// Clipping areas of enhanced metafiles: seeded random walks of clip records and fills, played by the reader and
// by a model that keeps the clipping area as one flag a pixel, must paint the same pixels; and playback stops
// when its progress asks.
#include <gtest/gtest.h>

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

// The model: the clipping area as a flag a pixel (none: everywhere), the saved areas, and the page's colours.
class CClipModel {
 public:
  CClipModel() : page_(kWidth * kHeight, 0xFFFFFF) {}

  // Pixels [left, right) x [top, bottom) of the page, corners in any order.
  static std::vector<uint8_t> Area(const std::vector<std::array<int, 4>>& rectangles) {
    std::vector<uint8_t> area(kWidth * kHeight, 0);
    for (const auto& r : rectangles)
      for (int y = std::max(0, std::min(r[1], r[3])); y < std::min(kHeight, std::max(r[1], r[3])); ++y)
        for (int x = std::max(0, std::min(r[0], r[2])); x < std::min(kWidth, std::max(r[0], r[2])); ++x)
          area[y * kWidth + x] = 1;
    return area;
  }
  // Combines the area with the clipping area by a region mode: 1 and, 2 or, 3 xor, 4 difference, 5 copy.
  void Combine(const std::vector<uint8_t>& area, int mode) {
    std::vector<uint8_t> everywhere(kWidth * kHeight, 1);
    if (!clip_ && mode == 2) return;
    const std::vector<uint8_t>& current = clip_ && mode != 5 ? *clip_ : everywhere;
    std::vector<uint8_t> result(area.size());
    for (size_t i = 0; i < area.size(); ++i) {
      const uint8_t a = current[i], b = area[i];
      result[i] = mode == 1 ? (a & b) : mode == 2 ? (a | b) : mode == 3 ? (a ^ b) : mode == 4 ? (a & !b) : b;
    }
    clip_ = std::move(result);
  }
  void Offset(int dx, int dy) {
    if (!clip_) return;
    std::vector<uint8_t> moved(kWidth * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (x - dx >= 0 && x - dx < kWidth && y - dy >= 0 && y - dy < kHeight)
          moved[y * kWidth + x] = (*clip_)[(y - dy) * kWidth + x - dx];
    clip_ = std::move(moved);
  }
  void Reset() { clip_.reset(); }
  void Save() { saved_.push_back(clip_); }
  void Restore() {
    clip_ = saved_.back();
    saved_.pop_back();
  }
  size_t Saved() const { return saved_.size(); }
  void Fill(const std::array<int, 4>& rectangle, uint32_t colour) {
    const std::vector<uint8_t> area = Area({rectangle});
    for (size_t i = 0; i < area.size(); ++i)
      if (area[i] && (!clip_ || (*clip_)[i])) page_[i] = colour;
  }
  uint32_t Pixel(int x, int y) const { return page_[y * kWidth + x]; }

 private:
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
          const int dx = static_cast<int>(random() % 21) - 10, dy = static_cast<int>(random() % 21) - 10;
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
