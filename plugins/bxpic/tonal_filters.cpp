// Relief and line-art tones from neighbour differences, and the two blurs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/color_enhancement.h"
#include "engine/convolution.h"
#include "plugins/bxpic/bxpic_filters.h"
#include "plugins/bxpic/filter_work.h"

namespace {

int Luminosity(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

// Walks the pixels in the order that reads each neighbour (dx, dy) before it is overwritten, handing each
// pixel, its neighbour (black outside the picture) and the relief level e. Rows whose neighbours lie in the
// pixel's own row (ahead of the walk along it) or outside the rectangle are shared among threads; rows whose
// neighbours lie in rows the walk has yet to change keep its order on the calling thread, as keeping those
// rows aside for other threads costs more than the pass itself.
template <typename Visit>
int ScanRelief(const FilterWork& work, int dx, int dy, Visit visit) {
  const int rowStep = dy >= 0 ? 1 : -1;
  const int columnStep = dx >= 0 ? 1 : -1;
  const int firstRow = dy >= 0 ? work.top : work.bottom - 1;
  const int firstColumn = dx >= 0 ? work.left : work.right - 1;
  static const uint8_t kBlack[3] = {0, 0, 0};
  const bool shareable = dy == 0 || std::llabs(static_cast<long long>(dy)) >= work.H();
  StartProgress(0, work.H());
  return ForEachLine(WorkLines(0, work.H(), 1, shareable ? static_cast<size_t>(work.W()) : 0), [&](int walked) {
    const int y = firstRow + rowStep * walked;
    const long long ny = static_cast<long long>(y) + dy;
    if (ny < 0 || ny >= work.height) return;
    const uint8_t* neighbours = work.destination->GetRow(static_cast<int>(ny));
    for (int x = firstColumn; x >= work.left && x < work.right; x += columnStep) {
      const long long nx = static_cast<long long>(x) + dx;
      const uint8_t* q = nx >= 0 && nx < work.width ? neighbours + 3 * nx : kBlack;
      uint8_t* p = work.Pixel(x, y);
      const int lp = Luminosity(p);
      const int e = lp + (255 - lp - Luminosity(q)) / 2;
      visit(p, q, e);
    }
  }) ? 1 : 0;
}

}  // namespace

int RunEmboss(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double middle = std::fabs(static_cast<double>(work.Value(9)));
  if (middle == 0.0 || std::isnan(middle)) return 1;
  const int threshold = work.AbsInt(10);
  uint8_t entry[3], exit[3], table[256 * 3];
  work.Color(6, entry);
  work.Color(7, exit);
  MakeGradientTable(entry, exit, 256, table);
  const int mode = work.Option(2) ? 2 : (work.Option(3) ? 3 : 4);
  const bool normal = work.Option(6), gray = work.Option(7), black = work.Option(8);
  return ScanRelief(work, work.Int(1), work.Int(2), [&](uint8_t* p, const uint8_t* q, int e) {
    if (mode == 2) {
      std::copy(table + 3 * e, table + 3 * e + 3, p);
    } else if (mode == 3) {
      if (normal) {
        for (int c = 0; c < 3; ++c) p[c] = ClampByte(TruncateSafely(p[c] * e / middle));
      } else if (gray) {
        SetPixelBrightness(p, e);
      } else if (black) {
        SetPixelBrightness(p, std::abs(e - 128) > threshold ? TruncateSafely(Luminosity(p) * e / middle) : 0);
      }
    } else {
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] - q[c] + 255) / 2);
    }
  });
}

int RunLineArt(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  int g = work.AbsInt(4);
  if (g == 0) return 1;
  if (g > 128) g = 127;
  uint8_t entry[3], exit[3], table[256 * 3];
  work.Color(6, entry);
  work.Color(7, exit);
  for (int i = 0; i < 256; ++i) std::copy(exit, exit + 3, table + 3 * i);
  MakeGradientTable(entry, exit, g, table);
  MakeGradientTable(exit, entry, g, table + 3 * (256 - g));
  return ScanRelief(work, work.Int(1), work.Int(2),
                    [&table](uint8_t* p, const uint8_t*, int e) { std::copy(table + 3 * e, table + 3 * e + 3, p); });
}

int RunMotionBlur(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int n = work.AbsInt(1);
  const long long vx = work.Int(3), vy = work.Int(4);
  if (n == 0 || (vx == 0 && vy == 0)) return 1;
  uint8_t clear[3];
  work.Color(6, clear);
  if (work.Option(2)) FillRect(work.destination, work.left, work.top, work.right, work.bottom, clear);
  StartProgress(0, n);
  for (int i = 0; i < n; ++i) {
    if (!StepNow(i)) return 0;
    BlendBlock(work.destination, work.left, work.top, work.right, work.bottom, work.source, i * vx, i * vy, 128.0f);
  }
  return 1;
}

int RunBlur(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int n = work.AbsInt(2);
  if (n == 0) return 1;
  CConvolutionMatrix matrix;
  const double ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  matrix.Set(3, 3, ones, 0, 0.0);
  CPicture copy;
  char text[64];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(text, sizeof text, "Filtering picture ( %d/%d )...", i, n);
    ForwardText(text);
    if (!copy.Copy(work.destination)) return 0;
    if (!matrix.Apply(&copy, work.destination, &ForwardProgressOps)) return 0;
  }
  return 1;
}
