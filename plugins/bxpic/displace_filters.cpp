// Filters that scatter, streak or paint over pixels in place.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/color_enhancement.h"
#include "plugins/bxpic/bxpic_filters.h"
#include "plugins/bxpic/filter_random.h"
#include "plugins/bxpic/filter_work.h"

namespace {

void SwapPixels(uint8_t* a, uint8_t* b) { std::swap_ranges(a, a + 3, b); }

// The plain mean of the three bytes, cut to a whole number from 0 to 255; the order of the
// channels does not matter.
int Luminosity(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

// True with a chance of one in |k|; always when k < 1.
bool Chosen(int k) { return k < 1 || FilterRand() % std::abs(k) == 0; }

// A number drawn below `limit`, negative when the next draw is odd.
int SignedDraw(int limit) {
  // Always two draws, the amount before the sign. The result lies between -(limit - 1) and limit -
  // 1, so a limit of 1 gives 0; a limit of 0 would divide by zero.
  const int amount = FilterRand() % limit;
  return FilterRand() % 2 ? -amount : amount;
}

enum class Direction { Horizontal, Vertical, DiagonalRight, DiagonalLeft };

// The first option that is on wins. Option 4 is not asked: with none of the first three on, the
// answer is DiagonalLeft.
Direction ReadDirection(const FilterWork& work) {
  if (work.Option(1)) return Direction::Horizontal;
  if (work.Option(2)) return Direction::Vertical;
  if (work.Option(3)) return Direction::DiagonalRight;
  return Direction::DiagonalLeft;
}

// Pixel i of n steps from colour a towards colour b.
void Interpolate(const uint8_t* a, const uint8_t* b, long long i, long long n, uint8_t* out) {
  // From 0 towards 100, pixel 1 of 4 gets 25. Callers must rule out n = 0 beforehand. The wide
  // type of i and n keeps the product from overflowing.
  for (int c = 0; c < 3; ++c) out[c] = ClampByte(a[c] + (b[c] - a[c]) * i / n);
}

// Draws a streak of length n that ends at (x, y).
void DrawStreak(const FilterWork& work, Direction direction, int x, int y, int n) {
  uint8_t end[3];
  uint8_t start[3];
  switch (direction) {
    case Direction::Horizontal:
    case Direction::Vertical: {
      const bool across = direction == Direction::Horizontal;
      const int at = across ? x : y;
      // A streak is cut at the picture's edge, not at the work area's, so it can reach outside the
      // area. With x = 5 and n = 15 it covers columns 0 to 4. The subtraction is done in long long
      // so that a huge n cannot overflow.
      const int s = static_cast<int>(std::max(static_cast<long long>(at) - n, 0LL));
      // Nothing lies between the ends in column or row 0 or for n = 0, and the division by at - s
      // below needs them apart.
      if (s >= at) return;
      std::copy(work.Pixel(x, y), work.Pixel(x, y) + 3, end);
      const uint8_t* first = across ? work.Pixel(s, y) : work.Pixel(x, s);
      std::copy(first, first + 3, start);
      // Runs from the far pixel towards the chosen one. Both ends keep their colours: step 0
      // writes back the start, and the loop stops before `at`.
      for (int u = s; u < at; ++u) Interpolate(start, end, u - s, at - s, across ? work.Pixel(u, y) : work.Pixel(x, u));
      return;
    }
    case Direction::DiagonalRight:
    case Direction::DiagonalLeft: {
      const int side = direction == Direction::DiagonalRight ? 1 : -1;
      // The length is cut until the far end lies inside the picture. The cut to y comes first, so
      // n is small by the time it is added to x. Each cut only shortens, so an earlier one still
      // holds after a later one.
      if (y - n < 0) n = y;
      if (side > 0 && x + n >= work.width) n = work.width - x - 1;
      if (side < 0 && x - n < 0) n = x;
      // On the top row n has become 0, and the blend below divides by n.
      if (n <= 0) return;
      // Here the chosen pixel is the start and the far pixel the end, the reverse of the straight
      // streaks.
      std::copy(work.Pixel(x, y), work.Pixel(x, y) + 3, start);
      std::copy(work.Pixel(x + side * n, y - n), work.Pixel(x + side * n, y - n) + 3, end);
      for (int i = 0; i < n; ++i) Interpolate(start, end, i, n, work.Pixel(x + side * i, y - i));
      return;
    }
  }
}

// The scan of the streak filters: `length` answers a chosen pixel's streak length, or -1 for none.
template <typename Length>
int RunStreaks(const FilterWork& work, int k, Length length) {
  // Rows are scanned one after another on one thread, since both the random numbers and the
  // streaks depend on the order. Streaks reach only left or upwards, over pixels already scanned,
  // so a chosen pixel still has its first colour, while the far end may already belong to another
  // streak.
  const Direction direction = ReadDirection(work);
  StartProgress(work.top, work.bottom);
  for (int y = work.top; y < work.bottom; ++y) {
    if (!StepEvery10(y)) return 0;
    for (int x = work.left; x < work.right; ++x) {
      if (!Chosen(k)) continue;
      // Asked only for chosen pixels, because `length` may draw a random number itself; calling it
      // for others would change the whole sequence that follows.
      const int n = length(work.Pixel(x, y));
      if (n >= 0) DrawStreak(work, direction, x, y, n);
    }
  }
  return 1;
}

// k = trunc(100 / Q) for a quantity that is not 0.
int SelectionRatio(double quantity) { return TruncateSafely(100.0 / quantity); }

// Swaps two destination pixels when both lie inside the picture.
void SwapIfInside(const FilterWork& work, int x1, int y1, int x2, int y2) {
  // A pair with one end outside is dropped, not moved inside.
  if (work.Inside(x1, y1) && work.Inside(x2, y2)) SwapPixels(work.Pixel(x1, y1), work.Pixel(x2, y2));
}

}  // namespace

// Paints the area in cells of one colour each, taken from the cell's middle pixel, from a pixel at
// a set distance from its corner, or from its average. Cells are counted from the area's top left
// corner.
int RunMosaic(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const long long sx = work.AbsInt(2), sy = work.AbsInt(3);
  // A cell of no width or no height would never advance.
  if (sx == 0 || sy == 0) return 1;
  const long long ox = work.Int(5), oy = work.Int(6);
  // Options are tried in order, and with none on the middle pixel is used.
  const int mode = work.Option(6) ? 1 : (work.Option(7) ? 2 : (work.Option(8) ? 3 : 1));
  StartProgress(work.top, work.bottom);
  // A row of cells reads and writes only its own cells, but a custom pixel may lie in any other row.
  const size_t cellRowPixels =
      mode == 2 ? 0 : static_cast<size_t>(work.W()) * static_cast<size_t>(std::min<long long>(sy, work.height));
  return ForEachLine(WorkLines(work.top, work.bottom + 1LL, sy, cellRowPixels), [&](int y) {
    const int y1 = static_cast<int>(std::min(y + sy, static_cast<long long>(work.height)));
    for (long long x = work.left; x <= work.right; x += sx) {
      // The last cell ends with the picture, and it may pass the right edge of the work area.
      const int x1 = static_cast<int>(std::min(x + sx, static_cast<long long>(work.width)));
      uint8_t colour[3] = {0, 0, 0};
      if (mode == 3) {
        long long sum[3] = {0, 0, 0};
        for (int v = y; v < y1; ++v)
          for (int u = static_cast<int>(x); u < x1; ++u)
            for (int c = 0; c < 3; ++c) sum[c] += work.Pixel(u, v)[c];
        for (int c = 0; c < 3; ++c) colour[c] = static_cast<uint8_t>(sum[c] / (sx * sy));
      } else {
        // The middle of a 7 x 13 cell at (0, 0) is (3, 6). Offsets may be negative, so the pixel
        // has to be checked against all four sides before it is read.
        const long long px = mode == 1 ? x + sx / 2 : x + ox;
        const long long py = mode == 1 ? y + sy / 2 : y + oy;
        if (px >= 0 && py >= 0 && px < work.width && py < work.height)
          std::copy(work.Pixel(static_cast<int>(px), static_cast<int>(py)),
                    work.Pixel(static_cast<int>(px), static_cast<int>(py)) + 3, colour);
      }
      // Both loops include the area's far edge as a cell start. Where that is also the picture's
      // edge there is nothing left to fill.
      if (x >= work.width || y >= work.height) continue;
      FillRect(work.destination, static_cast<int>(x), y, x1, y1, colour);
    }
  }) ? 1 : 0;
}

// Swaps pairs of pixels picked at random from a small square at each position, so colours move
// about but no new ones appear.
int RunDisplace(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int m = work.AbsInt(2);
  // A square of size 0 would make the draws below divide by zero.
  if (m == 0) return 1;
  StartProgress(work.top, work.bottom);
  // Stopping m short keeps every square inside the area: the furthest column is x + m - 1. An area
  // no larger than m stays unchanged.
  for (int y = work.top; y < work.bottom - m; ++y) {
    if (!StepEvery10(y)) return 0;
    for (int x = work.left; x < work.right - m; ++x) {
      // A skipped position costs one draw and a used one five.
      if (FilterRand() % 2 == 0) continue;
      // Declared one after another, the four coordinates are drawn in a fixed order. As arguments
      // of one call they could be drawn in any order, and the picture would differ between
      // compilers.
      const int x1 = x + FilterRand() % m, y1 = y + FilterRand() % m;
      const int x2 = x + FilterRand() % m, y2 = y + FilterRand() % m;
      SwapIfInside(work, x1, y1, x2, y2);
    }
  }
  return 1;
}

// Like RunDisplace, but the positions are whole cells and both pixels of a pair come from the same
// cell, so colours stay within it.
int RunDisplaceMosaic(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  // Used as the number of swaps in a cell, whatever the cell's size, not as a share of its pixels.
  const int n = work.Int(1);
  const int sx = work.AbsInt(3), sy = work.AbsInt(4);
  // A cell of no width or no height would never advance.
  if (n <= 0 || sx == 0 || sy == 0) return 1;
  StartProgress(work.top, work.bottom - sy);
  for (long long y = work.top; y < static_cast<long long>(work.bottom) - sy; y += sy) {
    if (!StepEvery10(static_cast<int>(y))) return 0;
    for (long long x = work.left; x < static_cast<long long>(work.right) - sx; x += sx)
      for (int i = 0; i < n; ++i) {
        const int x1 = static_cast<int>(x) + FilterRand() % sx, y1 = static_cast<int>(y) + FilterRand() % sy;
        const int x2 = static_cast<int>(x) + FilterRand() % sx, y2 = static_cast<int>(y) + FilterRand() % sy;
        SwapIfInside(work, x1, y1, x2, y2);
      }
  }
  return 1;
}

// Shifts every row, column or diagonal by a random distance of its own. Colours are read from the
// source and written to the destination, so no line sees another's result and the lines can be
// painted on several threads.
int RunScratch(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int a = work.AbsInt(2);
  const double transparency = work.Value(7);
  // A largest shift of 0 would also make the offset draw divide by zero.
  if (a == 0 || transparency == 100.0) return 1;
  // At 50 % the weight is 127.5, cut to 127; 255 lets the new colour cover the old one.
  const int weight = work.Option(9) ? 255 : TruncateSafely((1.0 - transparency / 100.0) * 255.0);
  uint8_t clear[3];
  work.Color(5, clear);
  const bool clearBackground = work.Option(6);
  const int direction = work.Option(1) ? 0 : (work.Option(2) ? 1 : (work.Option(3) ? 2 : 3));
  // One line's pixel: the source shifted along the line by o, or the clear colour.
  const auto paint = [&](int x, int y, int o) {
    // Diagonals run out past the sides of the area, so each pixel is checked here.
    if (x < work.left || x >= work.right || y < work.top || y >= work.bottom) return;
    long long u = x, v = y;
    switch (direction) {
      case 0:
        // A positive offset moves the row's content to the right, since x shows what was at x - o.
        u = static_cast<long long>(x) - o;
        break;
      case 1:
        v = static_cast<long long>(y) + o;
        break;
      case 2:
        u = static_cast<long long>(x) + o, v = static_cast<long long>(y) + o;
        break;
      default:
        u = static_cast<long long>(x) - o, v = static_cast<long long>(y) + o;
        break;
    }
    const bool inside = u >= 0 && v >= 0 && u < work.width && v < work.height;
    // Without the clear option, a place whose source lies outside the picture keeps what it has.
    if (!inside && !clearBackground) return;
    const uint8_t* colour = inside ? work.SourcePixel(static_cast<int>(u), static_cast<int>(v)) : clear;
    BlendPixel(work.Pixel(x, y), colour, weight);
  };
  // Either branch costs two draws, which the replay after a stop and its test count on. The result
  // stays within a - 1 on both sides of 0.
  const auto offset = [a] { return FilterRand() % 2 == 0 ? -(FilterRand() % a) : FilterRand() % a; };
  // The lines: rows, columns or diagonals, each reading only the source and its own pixels.
  const int side = direction == 2 ? 1 : -1;
  const bool rows = direction == 0, columns = direction == 1;
  // A diagonal is numbered by the column it has at row 0, so the numbers start one area height
  // before the left side and end one height after the right.
  const int first = rows ? work.top : (columns ? work.left : work.left - work.H());
  const int end = rows ? work.bottom : (columns ? work.right : work.right + work.H());
  StartProgress(rows ? work.top : work.left, rows ? work.bottom : work.right);
  // Every line's offset is drawn in line order before the lines are painted; a stop puts the random
  // numbers back where drawing line by line would have left them.
  const uint32_t drawnFrom = FilterRandState();
  std::vector<int> offsets(static_cast<size_t>(end - first));
  for (int& o : offsets) o = offset();
  // Line numbers of diagonals can be negative, so `first` is taken off before the conversion to an
  // unsigned index.
  const auto lineOffset = [&](int line) { return offsets[static_cast<size_t>(line - first)]; };
  int stoppedAt = first;
  const size_t linePixels = SourceReadingPixels(work, rows ? work.W() : work.H());
  const bool done = ForEachLine(
      rows ? WorkLines(first, end, 1, linePixels) : WorkColumns(first, end, 1, linePixels),
      [&](int line) {
        if (rows) {
          for (int x = work.left; x < work.right; ++x) paint(x, line, lineOffset(line));
        } else if (columns) {
          for (int y = work.top; y < work.bottom; ++y) paint(line, y, lineOffset(line));
        } else {
          for (int t = work.top; t < work.bottom; ++t) paint(line + side * t, t, lineOffset(line));
        }
      },
      &stoppedAt);
  if (done) return 1;
  SeedFilterRand(drawnFrom);
  for (int line = first; line < stoppedAt; ++line) offset();
  return 0;
}

int RunWind(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double quantity = work.Value(2);
  // Checked before SelectionRatio, which divides by the quantity. 50 gives k = 2, one pixel in
  // two; above 100, k is 0 and every pixel is chosen.
  if (quantity == 0.0) return 1;
  // Lengths are drawn from 1 to this value. Below 1 the length is 1 and no number is drawn for it.
  const int longest = work.Int(3);
  return RunStreaks(work, SelectionRatio(quantity),
                    [longest](const uint8_t*) { return longest < 1 ? 1 : FilterRand() % std::abs(longest) + 1; });
}

// The streak's length follows the pixel's brightness instead of chance: black gets the shortest,
// white the longest.
int RunLightWind(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double quantity = work.Value(2);
  // Tested after truncation, so 0.5 does nothing here, while RunWind would take it as one pixel in
  // 200.
  if (TruncateSafely(quantity) == 0) return 1;
  const double longest = work.Int(3), shortest = work.Int(4);
  return RunStreaks(work, SelectionRatio(quantity), [=](const uint8_t* pixel) {
    // The factor is 1/255 rounded up, so white reaches the full length after truncation. With
    // lengths 0 to 60, a luminosity of 128 gives 30.1, cut to 30. A negative result draws no
    // streak.
    return TruncateSafely(shortest + Luminosity(pixel) * (longest - shortest) * 0.003921569);
  });
}

int RunRangeWind(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double quantity = work.Value(1);
  const int longest = work.Int(2);
  // No quantity chooses no pixel; no length draws no streak.
  if (quantity == 0.0 || longest == 0) return 1;
  const long long based = work.Int(3), threshold = work.Int(4);
  return RunStreaks(work, SelectionRatio(quantity), [=](const uint8_t* pixel) {
    // With 255 and 32 only luminosities from 223 up get a streak. Pixels turned away here draw no
    // number for a length.
    if (std::llabs(Luminosity(pixel) - based) > threshold) return -1;
    return FilterRand() % std::abs(longest) + 1;
  });
}

// Paints every second row or column of the area, beginning with its first, and leaves those
// between untouched.
int RunCameraView(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  uint8_t colour[3];
  work.Color(2, colour);
  const bool solid = work.Option(1);
  const auto paint = [&](uint8_t* p) {
    // The sum is an int, so it cannot overflow a byte before halving: 200 and 100 give 150.
    for (int c = 0; c < 3; ++c) p[c] = solid ? colour[c] : static_cast<uint8_t>((p[c] + colour[c]) >> 1);
  };
  // Every pixel changes on its own.
  if (work.Option(3)) {
    StartProgress(work.top, work.bottom);
    return ForEachLine(WorkLines(work.top, work.bottom, 2, static_cast<size_t>(work.W())), [&](int y) {
      for (int x = work.left; x < work.right; ++x) paint(work.Pixel(x, y));
    }) ? 1 : 0;
  }
  // Columns are the fallback; option 4 is not asked.
  StartProgress(work.left, work.right);
  return ForEachLine(WorkColumns(work.left, work.right, 2, static_cast<size_t>(work.H())), [&](int x) {
    for (int y = work.top; y < work.bottom; ++y) paint(work.Pixel(x, y));
  }) ? 1 : 0;
}

namespace {

// Lazer and Lazer Morph: every column (or row) blends towards colours taken from its ends.
template <typename Paint>
int RunLazerLines(const FilterWork& work, Paint paint) {
  // A column (or row) reads only its own ends before it changes.
  if (work.Option(2)) {
    StartProgress(work.left, work.right);
    return ForEachLine(WorkColumns(work.left, work.right, 1, static_cast<size_t>(work.H())), [&](int x) {
      uint8_t first[3], last[3];
      // The end colours are copied because painting changes the end pixels too, and the rest of
      // the line still needs their first values.
      std::copy(work.Pixel(x, work.top), work.Pixel(x, work.top) + 3, first);
      std::copy(work.Pixel(x, work.bottom - 1), work.Pixel(x, work.bottom - 1) + 3, last);
      for (int y = work.top; y < work.bottom; ++y) paint(work.Pixel(x, y), first, last, y - work.top, work.H());
    }) ? 1 : 0;
  }
  if (work.Option(3)) {
    StartProgress(work.top, work.bottom);
    return ForEachLine(WorkLines(work.top, work.bottom, 1, static_cast<size_t>(work.W())), [&](int y) {
      uint8_t first[3], last[3];
      std::copy(work.Pixel(work.left, y), work.Pixel(work.left, y) + 3, first);
      std::copy(work.Pixel(work.right - 1, y), work.Pixel(work.right - 1, y) + 3, last);
      for (int x = work.left; x < work.right; ++x) paint(work.Pixel(x, y), first, last, x - work.left, work.W());
    }) ? 1 : 0;
  }
  // With neither direction on, the picture stays as it is.
  return 1;
}

}  // namespace

int RunLazer(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double transparency = work.Value(2);
  if (transparency == 100.0) return 1;
  // Only the colour at the line's first end is used, with one weight along its whole length: 50 %
  // gives 127.
  const int weight = TruncateSafely((1.0 - transparency / 100.0) * 255.0);
  return RunLazerLines(
      work, [weight](uint8_t* p, const uint8_t* first, const uint8_t*, int, int) { BlendPixel(p, first, weight); });
}

// Blends each line with a gradient between the colours of its two ends, where RunLazer uses only
// the first.
int RunLazerMorph(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double transparency = work.Value(2);
  if (transparency == 100.0) return 1;
  const double weight = (1.0 - transparency / 100.0) * 255.0;
  return RunLazerLines(work, [weight](uint8_t* p, const uint8_t* first, const uint8_t* last, int i, int n) {
    for (int c = 0; c < 3; ++c) {
      // The position i runs from 0 to n - 1, so the gradient stops one step short of the last
      // colour: from 0 to 255 over 256 pixels it ends at 254.
      const int g = TruncateSafely(first[c] + static_cast<double>(last[c] - first[c]) / n * i);
      p[c] = BlendChannelFloat(p[c], g, weight);
    }
  });
}

namespace {

// Noise and dust: every pixel chosen with a chance of P percent gets `change`.
template <typename Change>
int RunSpeckles(const FilterWork& work, int percent, Change change) {
  // Whole division makes the chance coarse: 25 gives one in 4, 30 gives one in 3, and anything
  // above 100 gives 0, which chooses every pixel. The callers rule out 0 percent.
  const int k = 100 / percent;
  StartProgress(work.top, work.bottom);
  for (int y = work.top; y < work.bottom; ++y) {
    if (!StepEvery10(y)) return 0;
    for (int x = work.left; x < work.right; ++x)
      if (Chosen(k)) change(work.Pixel(x, y));
  }
  return 1;
}

}  // namespace

int RunAddNoise(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int percent = work.Int(1);
  if (percent == 0) return 1;
  // Raised to at least 1 because SignedDraw divides by the limit; a limit of 1 leaves its channel
  // unchanged.
  const int limits[3] = {std::max(work.AbsInt(2), 1), std::max(work.AbsInt(3), 1), std::max(work.AbsInt(4), 1)};
  return RunSpeckles(work, percent, [&limits](uint8_t* p) {
    // The limits are in the order red, green, blue and the pixel's bytes in the reverse, hence 2 -
    // c. Each channel has its own draw, so the noise is coloured.
    for (int c = 0; c < 3; ++c) p[2 - c] = ClampByte(p[2 - c] + SignedDraw(limits[c]));
  });
}

int RunAddDust(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int percent = work.Int(2);
  const int dust = work.AbsInt(3);
  // The percentage divides 100 and the dust is SignedDraw's limit, so neither may be 0.
  if (percent == 0 || dust == 0) return 1;
  const bool gray = work.Option(2);
  return RunSpeckles(work, percent, [dust, gray](uint8_t* p) {
    // One draw for the whole pixel, added to its mean brightness, unlike the noise with one for
    // each channel.
    const uint8_t level = ClampByte(Luminosity(p) + SignedDraw(dust));
    if (gray)
      p[0] = p[1] = p[2] = level;
    else
      SetPixelBrightness(p, level);
  });
}
