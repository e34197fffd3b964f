// Filters that move whole blocks of pixels without interpolation: flips, interlace, mirror, roll, move,
// tiles, bricks and letterbox bars.
#include <algorithm>
#include <cmath>
#include <memory>

#include "picture/picture_sampling.h"
#include "plugins/bxpic/bxpic_filters.h"
#include "plugins/bxpic/filter_random.h"
#include "plugins/bxpic/filter_work.h"
#include "plugins/bxpic/picture_scaling.h"

namespace {

// A pixel is three bytes, so exactly one pixel moves. The two must not overlap, which holds
// because callers pair two different columns.
void SwapPixels(uint8_t* a, uint8_t* b) { std::swap_ranges(a, a + 3, b); }

// v wrapped into [0, n), for offsets that may lie far outside.
int Wrap(long long v, int n) { return static_cast<int>(((v % n) + n) % n); }

}  // namespace

// Row i from the top trades places with row i from the bottom, in place. The walk ends at half the
// height, since going further would swap rows back; the middle row of an odd height stays. A step
// above 1 skips pairs: height 5 with step 2 gives half = 2 and swaps only i = 0.
int RunVerticalFlip(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int s = work.AbsInt(3);
  // A step of 0 would not advance the walk, so it counts as nothing to do and answers 1.
  if (s == 0) return 1;
  const int half = work.H() / 2;
  StartProgress(0, half);
  // Each pair of rows swaps on its own.
  return ForEachLine(WorkLines(0, half, s, 2 * static_cast<size_t>(work.W())), [&](int i) {
    // Column work.right is one past the rectangle, so it serves as the end of the range and is not
    // itself swapped.
    std::swap_ranges(work.Pixel(work.left, work.top + i), work.Pixel(work.right, work.top + i),
                     work.Pixel(work.left, work.bottom - 1 - i));
  }) ? 1 : 0;
}

int RunHorizontalFlip(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  // sx skips pairs of columns and sy skips rows, so with sy = 2 every second row keeps its pixels.
  const int sx = work.AbsInt(2), sy = work.AbsInt(3);
  if (sx == 0 || sy == 0) return 1;
  const int half = work.W() / 2;
  StartProgress(0, half);
  // Each pair of columns swaps on its own.
  return ForEachLine(WorkColumns(0, half, sx, 2 * static_cast<size_t>(work.H())), [&](int i) {
    // y is 64 bits wide because adding a very large sy to an int could overflow before the loop
    // test sees it.
    for (long long y = work.top; y < work.bottom; y += sy)
      SwapPixels(work.Pixel(work.left + i, static_cast<int>(y)), work.Pixel(work.right - 1 - i, static_cast<int>(y)));
  }) ? 1 : 0;
}

int RunInterlace(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  // Each pair of rows (or columns) swaps on its own.
  if (work.Option(2)) {
    StartProgress(work.top, work.bottom);
    // Ending at bottom - 1 keeps row y + 1 inside the rectangle. With five rows from 0, the pairs
    // are 0-1 and 2-3, and row 4 stays.
    return ForEachLine(WorkLines(work.top, work.bottom - 1, 2, 2 * static_cast<size_t>(work.W())), [&](int y) {
      std::swap_ranges(work.Pixel(work.left, y), work.Pixel(work.right, y), work.Pixel(work.left, y + 1));
    }) ? 1 : 0;
  }
  StartProgress(work.left, work.right);
  return ForEachLine(WorkColumns(work.left, work.right - 1, 2, 2 * static_cast<size_t>(work.H())), [&](int x) {
    for (int y = work.top; y < work.bottom; ++y) SwapPixels(work.Pixel(x, y), work.Pixel(x + 1, y));
  }) ? 1 : 0;
}

// Copies lines across the axis p and multiplies each channel by its factor. p and the line bounds
// count over the whole picture, while the work rectangle limits only the pixels along each line.
int RunMirror(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const long long p = work.Int(2);
  const bool columns = work.Option(1);
  const bool firstHalf = work.Option(3);
  const float factors[3] = {work.Value(7), work.Value(6), work.Value(5)};  // blue, green, red
  const long long size = columns ? work.width : work.height;
  // Only the steps k whose target p + k (first half) or p - k (second half) lies inside can change a pixel.
  const long long from = firstHalf ? std::max(0LL, -p) : std::max(0LL, p - size + 1);
  const long long to = firstHalf ? std::min(p, size - p) : std::min(p, p + 1);
  StartProgress(0, static_cast<int>(std::clamp(p, -1000000000LL, 1000000000LL)));
  static const uint8_t kBlack[3] = {0, 0, 0};
  // Targets lie on one side of p and sources on the other, so no line reads what another writes.
  const LineWalk lines = columns ? WorkColumns(from, to, 1, static_cast<size_t>(work.H()))
                                 : WorkLines(from, to, 1, static_cast<size_t>(work.W()));
  return ForEachLine(lines, [&](int k) {
    const long long target = firstHalf ? p + k : p - k;
    const long long source = firstHalf ? p - k : p + k;
    // In the second-half case p + k can run past the far edge, and those targets become black. The
    // first-half bounds keep p - k inside.
    const bool sourceInside = source >= 0 && source < size;
    const int lineFirst = columns ? work.top : work.left;
    const int lineLast = columns ? work.bottom : work.right;
    for (int i = lineFirst; i < lineLast; ++i) {
      const int t = static_cast<int>(target), s = static_cast<int>(source);
      const uint8_t* from_pixel = !sourceInside ? kBlack : (columns ? work.Pixel(s, i) : work.Pixel(i, s));
      uint8_t* to_pixel = columns ? work.Pixel(t, i) : work.Pixel(i, t);
      for (int c = 0; c < 3; ++c) to_pixel[c] = ScaleChannel(from_pixel[c], factors[c]);
    }
  }) ? 1 : 0;
}

// The pixel at x shows the one dx to its left, so the content moves right and down for positive
// offsets. Reading from the source picture and writing to the destination keeps pixels already
// written from being read again.
int RunRoll(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const long long dx = work.Int(2), dy = work.Int(3);
  if (dx == 0 && dy == 0) return 1;
  StartProgress(work.top, work.bottom);
  // The pixels wrap around inside the work rectangle: u and v count from its left and top edges.
  const int w = work.W(), h = work.H();
  return ForEachWorkRow(work, [&](int y) {
    const uint8_t* source = work.SourcePixel(work.left, work.top + Wrap(y - work.top - dy, h));
    uint8_t* target = work.Pixel(0, y);
    // The modulo is taken once per row and u then counts up. For w = 5 and dx = 2, u starts at 3
    // and runs 3, 4, 0, 1, 2.
    int u = Wrap(-dx, w);
    for (int x = work.left; x < work.right; ++x) {
      std::copy(source + 3 * u, source + 3 * u + 3, target + 3 * x);
      if (++u == w) u = 0;
    }
  }) ? 1 : 0;
}

// Each pixel looks back to the source at (x - dx, y - dy). What happens where that point is
// outside depends on the repeat and transparent options.
int RunMove(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const long long dx = work.Int(1), dy = work.Int(2);
  if (dx == 0 && dy == 0) return 1;
  const int weight = TruncateSafely(work.Value(6) * 0.01 * 255);
  uint8_t clear[3];
  work.Color(4, clear);
  // This must come before the row loop: an opaque move skips pixels without a sample, and they
  // then show this fill.
  if (work.Option(2)) FillRect(work.destination, work.left, work.top, work.right, work.bottom, clear);
  const bool repeat = work.Option(4);
  const bool transparent = !work.Option(6) && work.Option(7);
  StartProgress(work.top, work.bottom);
  return ForEachWorkRow(work, [&](int y) {
    for (int x = work.left; x < work.right; ++x) {
      long long u = x - dx, v = y - dy;
      if (repeat) {
        u = Wrap(u, work.width);
        v = Wrap(v, work.height);
      }
      const bool inside = u >= 0 && v >= 0 && u < work.width && v < work.height;
      const uint8_t* sample = inside ? work.SourcePixel(static_cast<int>(u), static_cast<int>(v)) : nullptr;
      uint8_t* pixel = work.Pixel(x, y);
      if (!transparent) {
        if (sample) std::copy(sample, sample + 3, pixel);
      } else {
        // Unlike the opaque case, a missing sample is blended as the clear colour, even if the
        // rectangle was not filled first.
        BlendPixel(pixel, sample ? sample : clear, weight);
      }
    }
  }) ? 1 : 0;
}

// Walks the rectangle in w by h tiles and draws each at a random offset. It stays a plain loop
// because the tiles share one sequence of random draws and may overlap, so their order affects the
// result.
int RunTitle(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int w = work.AbsInt(1), h = work.AbsInt(2);
  const int mx = work.Int(3), my = work.Int(4);
  // A tile of no width or no height would never advance.
  if (w == 0 || h == 0 || (mx == 0 && my == 0)) return 1;
  float weight = work.Option(7) ? static_cast<float>(work.Value(8) * 0.01 * 255) : 0.0f;
  uint8_t clear[3];
  work.Color(6, clear);
  if (work.Option(2)) FillRect(work.destination, work.left, work.top, work.right, work.bottom, clear);
  const bool randomWeight = work.Option(9);
  // Yields -(limit - 1) to limit - 1, drawing the sign first and the size second. A limit below 1
  // gives 0 without a draw, which also avoids a modulo by zero.
  const auto offset = [](int limit) {
    if (limit < 1) return 0;
    return FilterRand() % 2 == 0 ? -(FilterRand() % limit) : FilterRand() % limit;
  };
  StartProgress(work.top, work.bottom);
  for (long long y = work.top; y < work.bottom; y += h) {
    if (!StepEvery10(static_cast<int>(y))) return 0;
    for (long long x = work.left; x < work.right; x += w) {
      // Separate statements fix the order of the draws; as call arguments their order would be
      // unspecified.
      const long long ox = offset(mx);
      const long long oy = offset(my);
      if (randomWeight) weight = static_cast<float>(FilterRand() % 255);
      BlendBlock(work.destination, x + ox, y + oy, x + ox + w, y + oy + h, work.source, -ox, -oy, weight);
    }
  }
  return 1;
}

int RunBrick(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int c = work.AbsInt(1), d = work.AbsInt(2);
  // A brick of no width or no height has no pixel to lay.
  if (c == 0 || d == 0) return 1;
  const long long step = work.Int(4);
  // The rows below overwrite the destination, so the brick must be a copy taken beforehand. The
  // corners passed are inclusive, hence the - 1.
  std::unique_ptr<CPicture> brick =
      CopyPictureRect(work.destination, work.left, work.top, work.right - 1, work.bottom - 1);
  if (!brick) return 0;
  ResizeToSize(brick.get(), c, d);
  // The wrapping below indexes the brick by c and d, so a brick of any other size would be read
  // out of bounds.
  if (brick->GetWidth() != c || brick->GetHeight() != d) return 0;
  ForwardText("");
  const bool horizontal = work.Option(2);
  StartProgress(work.top, work.bottom);
  // Rows read only the brick.
  return ForEachLine(WorkLines(work.top, work.bottom, 1, static_cast<size_t>(work.W())), [&](int y) {
    uint8_t* row = work.Pixel(0, y);
    if (horizontal) {
      // Each row of bricks is shifted by one more step than the row above.
      const long long off = step * ((y - work.top) / d);
      const uint8_t* bricks = brick->GetRow(Wrap(y - work.top, d));
      for (int x = work.left; x < work.right; ++x) {
        // With step 3 and d = 4, the second row of bricks has off = 3, so its column 8 shows brick
        // column 5.
        const uint8_t* p = bricks + 3 * Wrap(x - off - work.left, c);
        std::copy(p, p + 3, row + 3 * x);
      }
    } else {
      // The first column adds a step at once, so starting at -step leaves the first brick
      // unshifted.
      long long off = -step;
      for (int x = work.left; x < work.right; ++x) {
        if ((x - work.left) % c == 0) off += step;
        const uint8_t* p = brick->GetRow(Wrap(y - work.top - off, d)) + 3 * Wrap(x - work.left, c);
        std::copy(p, p + 3, row + 3 * x);
      }
    }
  }) ? 1 : 0;
}

int RunWidescreen(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int pw = work.AbsInt(2), ph = work.AbsInt(3);
  const double transparency = work.Value(9);
  if (pw == 0 || ph == 0 || transparency == 100.0) return 1;
  const double weight = (1.0 - transparency / 100.0) * 255.0;
  uint8_t colour[3];
  work.Color(5, colour);
  const bool bands = ph < pw;  // bars at top and bottom
  const int W = work.W(), H = work.H();
  int bar;
  if (bands) {
    // The division drops the remainder. For 64 x 48 at 16 to 9 the unit is 4, the target height 36
    // and each bar 6 rows.
    const long long target = static_cast<long long>(W / pw) * ph;
    if (H < target) return 1;
    bar = static_cast<int>((H - target) / 2);
  } else {
    const long long target = static_cast<long long>(H / ph) * pw;
    if (W < target) return 1;
    bar = static_cast<int>((W - target) / 2);
  }
  if (work.Option(3)) {
    std::unique_ptr<CPicture> copy =
        CopyPictureRect(work.destination, work.left, work.top, work.right - 1, work.bottom - 1);
    if (!copy) return 0;
    ResizeToSize(copy.get(), bands ? W : W - 2 * bar, bands ? H - 2 * bar : H);
    // Widens each bar by a line after the copy was sized for the narrower one. In the 64 x 48 case
    // the 36-row copy starts at row 7 and is cut at row 41.
    bar += 1;
    ForwardText("Rebuilding picture...");
    // Row i of the copy goes to row `firstRow` + i, from column `firstColumn`.
    const int firstRow = bands ? work.top + bar : work.top;
    const int lastRow =
        std::min(bands ? work.bottom - bar : work.bottom, firstRow + static_cast<int>(copy->GetHeight()));
    const int firstColumn = bands ? work.left : work.left + bar;
    const int copyWidth = copy->GetWidth();
    const int columns = bands ? std::min(W, copyWidth)
                              : std::min(work.right - bar - (work.left + bar), copyWidth);
    // A negative count would turn into a huge size_t, so bars that leave no room between them skip
    // the copying.
    if (columns > 0)
      ForEachLine(WorkLines(firstRow, lastRow, 1, static_cast<size_t>(columns), 0), [&](int y) {
        const uint8_t* from = copy->GetRow(y - firstRow);
        std::copy(from, from + 3 * columns, work.Pixel(firstColumn, y));
      });
  }
  const bool solid = work.Option(6);
  const auto paint = [&](uint8_t* p) {
    for (int c = 0; c < 3; ++c) p[c] = solid ? colour[c] : BlendChannelFloat(p[c], colour[c], weight);
  };
  StartProgress(0, bar);
  // Bar lines i and the one mirrored from the far side; when the bars meet, a pixel may lie on two lines,
  // and the lines stay on the calling thread.
  const int across = bands ? H : W;
  // For H = 48 and bar = 25, rows 23 and 24 belong to both bars.
  const size_t barPixels = 2 * bar <= across ? 2 * static_cast<size_t>(bands ? W : H) : 0;
  return ForEachLine(bands ? WorkLines(0, bar, 1, barPixels) : WorkColumns(0, bar, 1, barPixels), [&](int i) {
    if (bands) {
      for (int x = work.left; x < work.right; ++x) {
        if (work.top + i < work.bottom) paint(work.Pixel(x, work.top + i));
        if (work.bottom - 1 - i >= work.top) paint(work.Pixel(x, work.bottom - 1 - i));
      }
    } else {
      for (int y = work.top; y < work.bottom; ++y) {
        if (work.left + i < work.right) paint(work.Pixel(work.left + i, y));
        if (work.right - 1 - i >= work.left) paint(work.Pixel(work.right - 1 - i, y));
      }
    }
  }) ? 1 : 0;
}
