#include "engine/color_reduction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "picture/picture.h"
#include "picture/progress.h"

namespace {

// Palette indices cached per 6-bit colour cell, [red >> 2][green >> 2][blue >> 2]; -1 while unknown.
class ColorLookupCube {
 public:
  explicit ColorLookupCube(std::span<const uint8_t> palette) : palette_(palette), cells_(64 * 64 * 64, -1) {
    // Seed with the palette's own colours; a later entry wins a shared cell.
    const int count = static_cast<int>(palette_.size() / 3);
    for (int i = 0; i < count; ++i) cells_[Cell(palette_[3 * i], palette_[3 * i + 1], palette_[3 * i + 2])] = i;
  }

  int IndexOf(uint8_t blue, uint8_t green, uint8_t red) {
    int32_t& cell = cells_[Cell(blue, green, red)];
    if (cell < 0) cell = Nearest(blue, green, red);
    return cell;
  }

  const uint8_t* Entry(int index) const { return palette_.data() + 3 * index; }

 private:
  static size_t Cell(uint8_t blue, uint8_t green, uint8_t red) {
    return (static_cast<size_t>(red >> 2) << 12) | (static_cast<size_t>(green >> 2) << 6) | (blue >> 2);
  }

  int Nearest(int blue, int green, int red) const {
    const int count = static_cast<int>(palette_.size() / 3);
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < count; ++i) {
      const uint8_t* p = palette_.data() + 3 * i;
      const int distance = 299 * std::abs(red - p[2]) + 587 * std::abs(green - p[1]) + 114 * std::abs(blue - p[0]);
      if (bestDistance < 0 || distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    return best;
  }

  std::span<const uint8_t> palette_;
  std::vector<int32_t> cells_;
};

struct ReductionRect {
  int left, top, right, bottom;
};

// The rectangle cut to the picture, so that no row or column outside it is ever touched.
ReductionRect ClipToPicture(const CPicture* picture, int left, int top, int right, int bottom) {
  ReductionRect r{std::max(left, 0), std::max(top, 0), std::min(right, static_cast<int>(picture->GetWidth())),
                  std::min(bottom, static_cast<int>(picture->GetHeight()))};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

uint8_t ClampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Replaces every pixel by its palette colour, either the nearest one or with the error carried to the
// right-hand neighbour. 0 when cancelled; the rows already mapped stay mapped.
int MapRect(CPicture* picture, const ReductionRect& r, ColorLookupCube& cube, int ditherMode,
            const ProgressOps* progress) {
  progress->Text("Applying New Palette...", "");
  progress->SetRange(r.top, r.bottom);
  for (int y = r.top; y < r.bottom; ++y) {
    if (y % 10 == 0 && progress->Step(y) == 0) return 0;
    uint8_t* pixel = picture->GetRow(y) + 3 * static_cast<size_t>(r.left);
    uint8_t* const end = picture->GetRow(y) + 3 * static_cast<size_t>(r.right);
    if (ditherMode == kMapNearest) {
      for (; pixel != end; pixel += 3) std::memcpy(pixel, cube.Entry(cube.IndexOf(pixel[0], pixel[1], pixel[2])), 3);
    } else {
      int errorBlue = 0, errorGreen = 0, errorRed = 0;
      for (; pixel != end; pixel += 3) {
        const uint8_t blue = ClampByte(pixel[0] - errorBlue);
        const uint8_t green = ClampByte(pixel[1] - errorGreen);
        const uint8_t red = ClampByte(pixel[2] - errorRed);
        const uint8_t* entry = cube.Entry(cube.IndexOf(blue, green, red));
        std::memcpy(pixel, entry, 3);
        errorBlue = entry[0] - blue;
        errorGreen = entry[1] - green;
        errorRed = entry[2] - red;
      }
    }
  }
  return 1;
}

inline uint32_t PackedColor(const uint8_t* pixel) {
  return (static_cast<uint32_t>(pixel[0]) << 16) | (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
}

// The distinct colours of the rectangle in ascending packed order (blue x 65536 + green x 256 + red),
// each weighing 10 plus its pixel count. False when cancelled.
//
// The packed values are sorted by their upper 12 bits (a counting sort that keeps only the lower 12 bits of
// each value, two bytes a pixel), then each bucket is counted on a 4096-entry table; the runs come out in
// the order a full sort of the values would give.
bool CountColors(const CPicture* picture, const ReductionRect& r, const ProgressOps* progress,
                 std::vector<ColorCount>& records) {
  constexpr size_t kBuckets = 4096;
  const size_t width = static_cast<size_t>(r.right - r.left);
  const size_t valueCount = width * static_cast<size_t>(r.bottom - r.top);
  std::vector<size_t> bucketStart(kBuckets + 1, 0);
  progress->SetRange(r.top, r.bottom);
  progress->Text("Referencing colors...", "");
  for (int y = r.top; y < r.bottom; ++y) {
    if (y % 10 == 0 && progress->Step(y) == 0) return false;
    const uint8_t* pixel = picture->GetRow(y) + 3 * static_cast<size_t>(r.left);
    for (size_t x = 0; x < width; ++x, pixel += 3) ++bucketStart[(PackedColor(pixel) >> 12) + 1];
  }

  progress->Text("Sorting colors table...", "");
  for (size_t b = 1; b <= kBuckets; ++b) bucketStart[b] += bucketStart[b - 1];
  std::unique_ptr<uint16_t[]> lowBits(new uint16_t[valueCount]);
  {
    std::vector<size_t> next(bucketStart.begin(), bucketStart.end() - 1);
    for (int y = r.top; y < r.bottom; ++y) {
      const uint8_t* pixel = picture->GetRow(y) + 3 * static_cast<size_t>(r.left);
      for (size_t x = 0; x < width; ++x, pixel += 3) {
        const uint32_t packed = PackedColor(pixel);
        lowBits[next[packed >> 12]++] = static_cast<uint16_t>(packed & 0xFFF);
      }
    }
  }

  progress->SetRange(0, static_cast<int>(valueCount));
  progress->Text("Counting colors...", "");
  records.clear();
  std::vector<uint32_t> counts(4096);
  size_t index = 0;  // position in the sorted sequence of values
  for (size_t b = 0; b < kBuckets; ++b) {
    if (bucketStart[b] == bucketStart[b + 1]) continue;
    std::fill(counts.begin(), counts.end(), 0u);
    for (size_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i) ++counts[lowBits[i]];
    for (uint32_t low = 0; low < 4096; ++low) {
      const uint32_t run = counts[low];
      if (run == 0) continue;
      // One step at every value index divisible by 640.
      for (size_t step = (index + 639) / 640 * 640; step < index + run; step += 640)
        progress->Step(static_cast<int>(step));
      index += run;
      const uint32_t value = static_cast<uint32_t>(b << 12) | low;
      records.push_back({static_cast<int32_t>(10 + run), static_cast<uint8_t>(value >> 16),
                         static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 0});
    }
  }
  return true;
}

void ExchangeSortByWeight(std::span<ColorCount> records) {
  for (size_t i = 0; i < records.size(); ++i)
    for (size_t j = i + 1; j < records.size(); ++j)
      if (records[j].weight < records[i].weight) std::swap(records[i], records[j]);
}

// Quicksort with the last element as pivot; equal weights stop both scans and are exchanged. The smaller
// part is sorted by recursion and the larger by iteration, which bounds the depth and leaves the result
// the same, since the two parts never touch each other.
void QuickSortByWeight(ColorCount* a, long left, long right) {
  while (right > left) {
    const int32_t pivot = a[right].weight;
    long i = left - 1;
    long j = right;
    for (;;) {
      while (a[++i].weight < pivot) {
      }
      while (j > left && a[--j].weight > pivot) {
      }
      if (i >= j) break;
      std::swap(a[i], a[j]);
    }
    std::swap(a[i], a[right]);
    if (i - left < right - i) {
      QuickSortByWeight(a, left, i - 1);
      left = i + 1;
    } else {
      QuickSortByWeight(a, i + 1, right);
      right = i - 1;
    }
  }
}

std::vector<uint8_t> PaletteOf(const std::vector<ColorCount>& records) {
  std::vector<uint8_t> palette;
  palette.reserve(records.size() * 3);
  for (const ColorCount& c : records) palette.insert(palette.end(), {c.blue, c.green, c.red});
  return palette;
}

void SetPicturePalette(CPicture* picture, int size, const uint8_t* entries, int entryCount) {
  picture->SetPaletteSize(size);
  const uint8_t black[3] = {0, 0, 0};
  for (int i = 0; i < size; ++i) picture->SetPaletteEntry(i, i < entryCount ? entries + 3 * i : black);
}

}  // namespace

void SortColorCounts(std::span<ColorCount> records) {
  if (records.size() < 1024)
    ExchangeSortByWeight(records);
  else
    QuickSortByWeight(records.data(), 0, static_cast<long>(records.size()) - 1);
}

// Both merges drop removed records as they walk: every record is written back at or before its own place,
// after its successor has been looked at, so the survivors keep their order.
void MergeRareColors(std::vector<ColorCount>& records, int threshold, int target) {
  const size_t count = records.size();
  size_t remaining = count;
  size_t kept = 0;
  size_t j = 0;
  for (; j + 1 < count && remaining > static_cast<size_t>(target); ++j) {
    if (records[j].weight < threshold) {
      records[j + 1].weight += records[j].weight;
      --remaining;
    } else {
      records[kept++] = records[j];
    }
  }
  for (; j < count; ++j) records[kept++] = records[j];
  records.resize(kept);
}

void MergeSimilarColors(std::vector<ColorCount>& records, int tolerance, int target) {
  const size_t count = records.size();
  size_t remaining = count;
  size_t kept = 0;
  size_t j = 0;
  while (j + 1 < count && remaining > static_cast<size_t>(target)) {
    ColorCount first = records[j];
    ColorCount second = records[j + 1];
    if (std::abs(first.red - second.red) < 2 * tolerance && std::abs(first.green - second.green) < tolerance &&
        std::abs(first.blue - second.blue) < 4 * tolerance) {
      // The lighter record goes (the first one on equal weights) and the other keeps its colour.
      if (second.weight < first.weight) {
        first.weight += second.weight;
        records[kept++] = first;
      } else {
        second.weight += first.weight;
        records[kept++] = second;
      }
      --remaining;
      j += 2;
    } else {
      records[kept++] = first;
      j += 1;
    }
  }
  for (; j < count; ++j) records[kept++] = records[j];
  records.resize(kept);
}

namespace {

// ReduceColors, memory refused on the way thrown as std::bad_alloc.
int ReduceColorsOrThrow(CPicture* picture, int left, int top, int right, int bottom, int n, int ditherMode,
                        const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 1;
  // Fewer than one colour cannot be reached by merging; one is the least there is.
  n = std::max(n, 1);
  if (n == picture->GetPaletteCount() && picture->GetPalette() != nullptr) return 1;
  if (progress == nullptr) progress = &SilentProgressOps;
  const ReductionRect r = ClipToPicture(picture, left, top, right, bottom);
  std::vector<ColorCount> records;
  if (!CountColors(picture, r, progress, records)) return 0;

  if (records.size() <= static_cast<size_t>(n)) {
    const std::vector<uint8_t> palette = PaletteOf(records);
    SetPicturePalette(picture, n, palette.data(), static_cast<int>(records.size()));
    return 1;
  }

  SortColorCounts(records);
  const int initialCount = static_cast<int>(records.size());
  progress->Text("Decreasing Colors Depth...", "");
  progress->SetRange(0, initialCount - n);
  for (int pass = 1; records.size() > static_cast<size_t>(n); ++pass) {
    if (progress->Step(initialCount - static_cast<int>(records.size())) == 0) return 0;
    MergeRareColors(records, 2 * pass - 1, n);
    MergeRareColors(records, 2 * pass, n);
    MergeSimilarColors(records, pass, n);
  }

  const std::vector<uint8_t> palette = PaletteOf(records);
  if (ditherMode == kMapNearest || ditherMode == kMapDiffuseError) {
    ColorLookupCube cube(palette);
    if (MapRect(picture, r, cube, ditherMode, progress) == 0) return 0;
  }
  SetPicturePalette(picture, n, palette.data(), n);
  return 1;
}

}  // namespace

int ReduceColors(CPicture* picture, int left, int top, int right, int bottom, int n, int ditherMode,
                 const ProgressOps* progress) {
  try {
    return ReduceColorsOrThrow(picture, left, top, right, bottom, n, ditherMode, progress);
  } catch (const std::bad_alloc&) {
    // Out of memory before any pixel changed (counting or merging): nothing was done.
    return 0;
  }
}

int ReduceColorsOfCopy(CPicture* picture, int n, int ditherMode, const ProgressOps* progress,
                       const std::function<void()>& beforeChange) {
  CPicture reduced;
  if (reduced.Copy(picture) != 1) throw std::bad_alloc();
  reduced.SetFacts(picture->GetFacts());
  SetPictureBitCount(&reduced, 24);
  if (ReduceColorsOrThrow(&reduced, 0, 0, reduced.GetWidth(), reduced.GetHeight(), n, ditherMode, progress) != 1)
    return 0;
  PictureFacts facts = reduced.GetFacts();
  if (beforeChange) beforeChange();
  // Take keeps the picture's creator text and resolution and drops the palette: the facts of the copy,
  // made before, are given back without allocating.
  picture->Take(reduced);
  picture->SetFacts(std::move(facts));
  return 1;
}

void ApplyPalette(CPicture* picture, int left, int top, int right, int bottom, int count, const uint8_t* palette,
                  int ditherMode, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || palette == nullptr || count <= 0) return;
  if (count == picture->GetPaletteCount()) return;
  if (progress == nullptr) progress = &SilentProgressOps;
  const ReductionRect r = ClipToPicture(picture, left, top, right, bottom);
  try {
    if (ditherMode == kMapNearest || ditherMode == kMapDiffuseError) {
      ColorLookupCube cube(std::span<const uint8_t>(palette, static_cast<size_t>(count) * 3));
      MapRect(picture, r, cube, ditherMode, progress);
    }
  } catch (const std::bad_alloc&) {
    // Without a cube no pixel is mapped; the palette is still recorded below.
  }
  SetPicturePalette(picture, count, palette, count);
}
