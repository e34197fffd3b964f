#include "engine/color_reduction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/silent_progress.h"
#include "picture/picture.h"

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

// Stable least-significant-digit radix sort of 24-bit keys in two passes of 12 bits.
void SortColorValues(std::vector<uint32_t>& values) {
  std::vector<uint32_t> scratch(values.size());
  for (int shift = 0; shift < 24; shift += 12) {
    std::vector<size_t> start(4097, 0);
    for (uint32_t v : values) ++start[((v >> shift) & 0xFFF) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    for (uint32_t v : values) scratch[start[(v >> shift) & 0xFFF]++] = v;
    values.swap(scratch);
  }
}

// The distinct colours of the rectangle in ascending packed order (blue x 65536 + green x 256 + red),
// each weighing 10 plus its pixel count. False when cancelled.
bool CountColors(const CPicture* picture, const ReductionRect& r, const ProgressOps* progress,
                 std::vector<ColorCount>& records) {
  const size_t width = static_cast<size_t>(r.right - r.left);
  std::vector<uint32_t> values(width * static_cast<size_t>(r.bottom - r.top));
  progress->SetRange(r.top, r.bottom);
  progress->Text("Referencing colors...", "");
  uint32_t* out = values.data();
  for (int y = r.top; y < r.bottom; ++y) {
    if (y % 10 == 0 && progress->Step(y) == 0) return false;
    const uint8_t* pixel = picture->GetRow(y) + 3 * static_cast<size_t>(r.left);
    for (size_t x = 0; x < width; ++x, pixel += 3)
      *out++ = (static_cast<uint32_t>(pixel[0]) << 16) | (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
  }
  progress->Text("Sorting colors table...", "");
  SortColorValues(values);
  const int count = static_cast<int>(values.size());
  progress->SetRange(0, count);
  progress->Text("Counting colors...", "");
  records.clear();
  for (int i = 0; i < count;) {
    const uint32_t value = values[i];
    const int runStart = i;
    do {
      if (i % 640 == 0) progress->Step(i);
      ++i;
    } while (i < count && values[i] == value);
    records.push_back({10 + (i - runStart), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value), 0});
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

void DropRemoved(std::vector<ColorCount>& records, const std::vector<bool>& removed) {
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i)
    if (!removed[i]) records[kept++] = records[i];
  records.resize(kept);
}

}  // namespace

void SortColorCounts(std::span<ColorCount> records) {
  if (records.size() < 1024)
    ExchangeSortByWeight(records);
  else
    QuickSortByWeight(records.data(), 0, static_cast<long>(records.size()) - 1);
}

void MergeRareColors(std::vector<ColorCount>& records, int threshold, int target) {
  if (records.size() < 2) return;
  std::vector<bool> removed(records.size(), false);
  size_t remaining = records.size();
  for (size_t j = 0; j + 1 < records.size() && remaining > static_cast<size_t>(target); ++j) {
    if (records[j].weight < threshold) {
      records[j + 1].weight += records[j].weight;
      removed[j] = true;
      --remaining;
    }
  }
  DropRemoved(records, removed);
}

void MergeSimilarColors(std::vector<ColorCount>& records, int tolerance, int target) {
  std::vector<bool> removed(records.size(), false);
  size_t remaining = records.size();
  size_t j = 0;
  while (j + 1 < records.size() && remaining > static_cast<size_t>(target)) {
    ColorCount& first = records[j];
    ColorCount& second = records[j + 1];
    if (std::abs(first.red - second.red) < 2 * tolerance && std::abs(first.green - second.green) < tolerance &&
        std::abs(first.blue - second.blue) < 4 * tolerance) {
      if (second.weight < first.weight) {
        first.weight += second.weight;
        removed[j + 1] = true;
      } else {
        second.weight += first.weight;
        removed[j] = true;
      }
      --remaining;
      j += 2;
    } else {
      j += 1;
    }
  }
  DropRemoved(records, removed);
}

int ReduceColors(CPicture* picture, int left, int top, int right, int bottom, int n, int ditherMode,
                 const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 1;
  // Fewer than one colour cannot be reached by merging; one is the least there is.
  n = std::max(n, 1);
  if (n == picture->GetPaletteCount() && picture->GetPalette() != nullptr) return 1;
  if (progress == nullptr) progress = &EngineSilentProgress;
  const ReductionRect r = ClipToPicture(picture, left, top, right, bottom);

  try {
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
  } catch (const std::bad_alloc&) {
    // Out of memory before any pixel changed (counting or merging): nothing was done.
    return 0;
  }
}

void ApplyPalette(CPicture* picture, int left, int top, int right, int bottom, int count, const uint8_t* palette,
                  int ditherMode, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || palette == nullptr || count <= 0) return;
  if (count == picture->GetPaletteCount()) return;
  if (progress == nullptr) progress = &EngineSilentProgress;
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
