// The warps: every destination pixel samples the source picture at a mapped point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "brushes/frame/pixel_sampling.h"
#include "picture/picture_sampling.h"
#include "plugins/bxpic/bxpic_filters.h"
#include "plugins/bxpic/color_sampling.h"
#include "plugins/bxpic/filter_random.h"
#include "plugins/bxpic/filter_work.h"
#include "plugins/bxpic/picture_scaling.h"

namespace {

// Warps a picture by working backwards: for an output pixel it computes the source point to show
// there, so no output pixel is left without a value. Each run routine calls BeginWork first, reads
// its parameters, and then samples work.source and writes or blends into work.destination. RunZoom
// instead resizes a copy of the destination and blends that in. SampleInto and Background hold the
// shared choice of what to show when a point falls outside the source. An answer of 0 means the
// run broke off, while parameters that leave nothing to do answer 1.
constexpr double kDegree = 0.01745277777777778;
// Differs from kDegree by about 2e-10. Each routine keeps to its own factor, so merging the two
// could move a coordinate that lies right on a rounding edge.
constexpr double kDegreeShort = 0.017452778;

// What a point outside the source shows: the clear colour, the colour already in the pixel, or the
// source wrapped around.
enum class Background { Clear, Keep, Repeat };

// Samples the source at (x, y) into the destination pixel by the background mode.
void SampleInto(const FilterWork& work, Background mode, float x, float y, const uint8_t* clear, uint8_t* pixel) {
  // Under Keep the pixel is both the fallback colour and the output. Callers that blend afterwards
  // therefore pass a copy of the pixel, so the destination stays intact until the blend.
  if (mode == Background::Repeat)
    SampleBilinearWrapped(work.source, x, y, pixel);
  else
    SampleBilinearOrColor(work.source, x, y, mode == Background::Clear ? clear : pixel, pixel);
}

// Angle in degrees brought into 0 <= a < 360.
double WrapDegrees(double a) {
  // fmod of an infinity is not a number, which would spread into the sample coordinates, so such
  // angles become 0.
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, 360.0);
  // fmod keeps the sign of its input: -390 gives -30, which becomes 330.
  return a < 0.0 ? a + 360.0 : a;
}

// Softens the rim of a disc in place: pixels with R² x 7 / 8 < e <= R² + 2 take the mean of their
// neighbours closer than 2.
void SoftenDiscRim(const FilterWork& work, long long cx, long long cy, long long radius) {
  const long long r2 = radius * radius;
  // With radius 8, r2 is 64 and inner is 56, so squared distances 57 to 66 are softened: a pixel 8
  // to the right of the centre (64) is, one at offset (7, 2) (53) is not.
  const long long inner = r2 * 7 / 8;
  // The bounds are clamped to the whole picture, not to the work rectangle.
  const long long top = std::max(cy - radius - 2, 0LL);
  const long long bottom = std::min(cy + radius + 2, static_cast<long long>(work.height) - 1);
  const long long left = std::max(cx - radius - 2, 0LL);
  const long long right = std::min(cx + radius + 2, static_cast<long long>(work.width) - 1);
  for (long long y = top; y <= bottom; ++y)
    for (long long x = left; x <= right; ++x) {
      const long long e = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (e <= inner || e > r2 + 2) continue;
      int sum[3] = {0, 0, 0};
      int count = 0;
      // The offsets run from -2 to 1, but the distance test drops those of -2, since 2 x 2 is
      // already 4. What remains is the 3 x 3 block around the pixel, less the neighbours that are
      // not inside.
      for (long long j = y - 2; j < y + 2; ++j)
        for (long long k = x - 2; k < x + 2; ++k) {
          if (!work.Inside(static_cast<int>(k), static_cast<int>(j)) || (k - x) * (k - x) + (j - y) * (j - y) >= 4)
            continue;
          const uint8_t* p = work.Pixel(static_cast<int>(k), static_cast<int>(j));
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++count;
        }
      // The mean is stored at once, so pixels further right and below average values that are
      // already softened. The result depends on this row and column order.
      uint8_t* pixel = work.Pixel(static_cast<int>(x), static_cast<int>(y));
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(sum[c] / count);
    }
}

// Per-row spans of an ellipse outline: a point is inside when it lies between its row's extremes.
class CEllipseRegion {
 public:
  // The starting extremes are reversed (32000 and 0), so a row the outline never touches contains
  // no x. The vectors have height + 1 entries because row == height is accepted too.
  CEllipseRegion(int height, int ex, int ey, int r1, int r2) : minX_(height + 1, 32000), maxX_(height + 1, 0) {
    int firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    // The outline is a polygon of 360 points. Neighbouring points can lie several rows apart on a
    // large ellipse, so they are joined by lines; otherwise the rows between them would have no
    // span.
    for (int i = 0; i < 360; ++i) {
      const int x = TruncateSafely(ex + std::cos(i * 0.017444444444444446) * r1);
      const int y = TruncateSafely(ey + std::sin(i * 0.017444444444444446) * r2);
      if (i == 0) {
        firstX = x;
        firstY = y;
      } else {
        Line(lastX, lastY, x, y);
      }
      lastX = x;
      lastY = y;
    }
    // Joins the last point to the first, as the loop only draws from each point back to the one
    // before it.
    Line(lastX, lastY, firstX, firstY);
    minRow_ = std::max(minRow_, 0);
    maxRow_ = std::min(maxRow_, height);
  }
  // The row test has to come first: it keeps y within the vectors before they are indexed.
  bool Contains(int x, int y) const { return y >= minRow_ && y <= maxRow_ && x >= minX_[y] && x <= maxX_[y]; }

 private:
  void Widen(int x, int y) {
    // Parts of the outline above or below the picture are dropped here, which lets Line run over
    // any rows without a clip of its own.
    if (y < 0 || y >= static_cast<int>(minX_.size())) return;
    minX_[y] = std::min(minX_[y], x);
    maxX_[y] = std::max(maxX_[y], x);
    minRow_ = std::min(minRow_, y);
    maxRow_ = std::max(maxRow_, y);
  }
  // Bresenham's line with both end points included. From (0, 0) to (4, 2) the error starts at 2
  // and the points are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
  void Line(int x0, int y0, int x1, int y1) {
    const long long dx = std::llabs(static_cast<long long>(x1) - x0);
    const long long dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    long long error = dx - dy;
    for (;;) {
      Widen(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      // Both tests below use this value from before either step, so x and y can advance together
      // for a diagonal move.
      const long long e2 = 2 * error;
      if (e2 > -dy) {
        error -= dy;
        x0 += sx;
      }
      if (e2 < dx) {
        error += dx;
        y0 += sy;
      }
    }
  }

  std::vector<int> minX_;
  std::vector<int> maxX_;
  int minRow_ = 32000;
  int maxRow_ = 0;
};

}  // namespace

// Treats each pixel of the disc as a point on a sphere, turns that point about three axes and
// looks up the texture where it lands.
int RunSpherize(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const long long radius = work.AbsInt(4);
  if (radius == 0) return 1;
  const long long cx = work.Int(1);
  const long long cy = work.Int(2);
  const double roundFactor = work.Value(3);
  uint8_t clear[3];
  work.Color(5, clear);
  constexpr double kRadian = 0.017453292519444445;
  const double ax = work.Value(6) * kRadian, ay = work.Value(7) * kRadian, az = work.Value(8) * kRadian;
  const double cosX = std::cos(ax), sinX = std::sin(ax), cosY = std::cos(ay), sinY = std::sin(ay);
  const double cosZ = std::cos(az), sinZ = std::sin(az);
  const int axis = work.Option(6) ? 0 : (work.Option(7) ? 1 : 2);
  // Outside the disc: the clear colour with "Clear Background", else the pixel is kept.
  const bool clearOutside = work.Option(2);
  const float repeatU = work.Value(9), repeatV = work.Value(10);
  const long long r2 = radius * radius;
  StartProgress(work.top, work.bottom);
  const bool done = ForEachWorkRow(work, [&](int y) {
    const long long dy = y - cy;
    for (int x = work.left; x < work.right; ++x) {
      uint8_t* pixel = work.Pixel(x, y);
      const long long dx = x - cx;
      // Also guarantees that the square root below never gets a negative number.
      if (dx * dx + dy * dy > r2) {
        if (clearOutside) std::copy(clear, clear + 3, pixel);
        continue;
      }
      double px = static_cast<double>(dx), py = static_cast<double>(dy);
      // Height of the sphere over the pixel. With radius 5, dx 3 and dy 0 it is sqrt(25 - 9) = 4,
      // so pz is -4 times the round factor.
      double pz = -std::sqrt(static_cast<double>(r2 - dy * dy - dx * dx)) * roundFactor;
      // Each turn changes two coordinates, and the second formula needs the first one's value from
      // before the turn. The turns go about x, then y, then z; another order gives another
      // picture.
      double oldY = py;
      py = py * cosX - pz * sinX;
      pz = pz * cosX + oldY * sinX;
      double oldX = px;
      px = pz * sinY + px * cosY;
      pz = pz * cosY - oldX * sinY;
      oldX = px;
      px = px * cosZ - py * sinZ;
      py = py * cosZ + oldX * sinZ;
      double u = 0.0, v = 0.0;
      // The centre goes in as int, so it is held to a range that fits, while px and py are still
      // offset by the full cx and cy.
      MapToTexture(static_cast<float>(px + cx), static_cast<float>(py + cy), static_cast<float>(pz), &u, &v, 2, axis,
                   static_cast<int>(std::clamp(cx, -1000000000LL, 1000000000LL)),
                   static_cast<int>(std::clamp(cy, -1000000000LL, 1000000000LL)), 0, work.W(), work.H(), 0, repeatU,
                   repeatV);
      // u runs from the left edge and v from the bottom edge upwards. With left 10 and width 200,
      // a u of 0.25 reads column 60.
      SampleBilinearWrapped(work.source, static_cast<float>(work.left + work.W() * u),
                            static_cast<float>(work.bottom - work.H() * v), pixel);
    }
  });
  if (!done) return 0;
  // Has to wait until all rows are done, because it reads neighbouring rows and changes pixels in
  // place.
  SoftenDiscRim(work, cx, cy, radius);
  return 1;
}

int RunBubble(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const int n = work.AbsInt(1);
  const int b = work.AbsInt(3);
  const double roundFactor = work.Value(4);
  // A round factor of 0 (or one that is not a number) gives bubbles of no size.
  if (n == 0 || b == 0 || !(roundFactor != 0.0) || !std::isfinite(roundFactor)) return 1;
  const float red = work.Value(6), green = work.Value(7), blue = work.Value(8);
  uint8_t clear[3];
  work.Color(9, clear);
  // The parameter is a transparency in percent: 0 gives weight 255, 25 gives 191 and 100 gives 0.
  const int weight = TruncateSafely((1.0 - work.Value(10) / 100.0) * 255.0);
  const Background mode = work.Option(1) ? Background::Clear : (work.Option(2) ? Background::Keep : Background::Repeat);
  StartProgress(1, n);
  char text[64];
  for (int i = 1; i < n; ++i) {
    std::snprintf(text, sizeof text, "Creating Bubbles (%d/%d)...", i, n);
    ForwardText(text);
    if (!StepNow(i)) return 0;
    // Radius, row and column are drawn in this order from one random sequence, so adding, dropping
    // or swapping a draw changes every bubble after it.
    const int r = FilterRand() % b;
    const int oy = b + work.W() < 1 ? 0 : FilterRand() % (b + work.W());
    const int ox = b + work.H() < 1 ? 0 : FilterRand() % (b + work.H());
    const long long cx = static_cast<long long>(work.left) + ox;
    const long long cy = static_cast<long long>(work.top) + oy;
    const double k = 2.0 * r * roundFactor;
    const double reach = std::min(std::fabs(2.0 * k), 1.0e9);
    int left = TruncateSafely(cx - reach), top = TruncateSafely(cy - reach);
    int right = TruncateSafely(cx + reach), bottom = TruncateSafely(cy + reach);
    if (!ClipRect(&left, &top, &right, &bottom)) continue;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const double dx = static_cast<double>(x - cx), dy = static_cast<double>(y - cy);
        double d = std::sqrt(dx * dx + dy * dy);
        if (d >= r) continue;
        // Avoids 0 / 0 in the scale. At the centre dx and dy are 0, so whatever the scale, the
        // sample is the centre itself.
        if (d == 0.0) d = 1.0;
        // Pushes the sample point outwards, more so towards the rim. With r 10 and round factor 1,
        // k is 20: at d 1 the scale is about 1.27, and at d 10 it is about 1.41, so the point read
        // lies about 14 from the centre.
        const double scale = 2.0 * d / (k * std::sin(1.57 * d / k));
        uint8_t* pixel = work.Pixel(x, y);
        // Starts as the pixel's own colour, which is what Keep falls back to.
        uint8_t sample[3] = {pixel[0], pixel[1], pixel[2]};
        SampleInto(work, mode, static_cast<float>(cx + dx * scale), static_cast<float>(cy + dy * scale), clear, sample);
        // Pixels are stored blue, green, red, so the blue factor goes with byte 0.
        sample[0] = ScaleChannel(sample[0], blue);
        sample[1] = ScaleChannel(sample[1], green);
        sample[2] = ScaleChannel(sample[2], red);
        BlendPixel(pixel, sample, weight);
      }
    // Softened before the next bubble is drawn, so a later bubble that overlaps this one blends
    // over the finished rim.
    SoftenDiscRim(work, cx, cy, r);
  }
  return 1;
}

int RunFlag(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const long long ax = work.Int(1), ay = work.Int(2);
  const double kx = work.Int(3), ky = work.Int(4), ox = work.Int(5), oy = work.Int(6);
  uint8_t clear[3];
  work.Color(10, clear);
  const bool repeat = work.Option(3);
  const bool keep = !work.Option(1) && work.Option(2);
  StartProgress(work.top, work.bottom);
  const int firstRow = static_cast<int>(std::max(work.top - ay, 0LL));
  const int lastRow = static_cast<int>(std::min(work.bottom + ay, static_cast<long long>(work.height)));
  const int firstColumn = static_cast<int>(std::max(work.left - ax, 0LL));
  const int lastColumn = static_cast<int>(std::min(work.right + ax, static_cast<long long>(work.width)));
  for (int i = firstRow; i < lastRow; ++i) {
    if (!StepEvery10(i)) return 0;
    // The sideways shift depends only on the row, so its sine is taken once per row; the vertical
    // shift depends on the column and is worked out per pixel. With ky 2 and oy 0, row 45 gives 90
    // degrees, s is about 1, and the sample lies ay columns to the left.
    const double s = std::sin(ky * (i + oy) * kDegree);
    uint8_t background[3] = {clear[0], clear[1], clear[2]};
    for (int j = firstColumn; j < lastColumn; ++j) {
      const float sx = static_cast<float>(j - ay * s);
      const float sy = static_cast<float>(i - ax * std::sin(kx * (j + ox) * kDegree));
      uint8_t* pixel = work.Pixel(j, i);
      if (repeat) {
        SampleBilinearWrapped(work.source, sx, sy, pixel);
        continue;
      }
      // The right-hand neighbour has not been written yet in this walk, so it still holds its
      // earlier colour. In the picture's last column nothing is copied, and the colour taken one
      // step before, that column's own, stays in use.
      if (keep && j + 1 < work.width) std::copy(pixel + 3, pixel + 6, background);
      SampleBilinearOrColor(work.source, sx, sy, background, pixel);
    }
  }
  return 1;
}

int RunZoom(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  // A strength of 40 gives 102 of 255; without the option the copy replaces the picture at full
  // weight.
  const double weight = 255.0 * (work.Option(7) ? work.Value(8) / 100.0 : 1.0);
  uint8_t clear[3];
  work.Color(6, clear);
  int x0 = work.Int(1), y0 = work.Int(2), x1 = work.Int(3), y1 = work.Int(4);
  if (!ClipRect(&x0, &y0, &x1, &y1)) return 1;
  // Must be taken before the fill below, which would otherwise wipe the area to be enlarged.
  std::unique_ptr<CPicture> copy = CopyPictureRect(work.destination, x0, y0, x1, y1);
  if (!copy) return 1;
  if (work.Option(2)) FillRect(work.destination, work.left, work.top, work.right, work.bottom, clear);
  if (work.Option(9))
    ResizeToSize(copy.get(), work.width, work.height);
  else
    ScalePictureNearest(copy.get(), work.width, work.height);
  // A copy that could not be brought to the picture's size has nothing to lay over it.
  if (copy->GetWidth() != work.width || copy->GetHeight() != work.height) return 0;
  ForwardText("Rebuilding picture...");
  for (int y = work.top; y < work.bottom; ++y) {
    // The copy has the size of the whole picture but is read from its own first row and column. A
    // work rectangle smaller than the picture therefore shows the upper left part of the enlarged
    // copy.
    const uint8_t* s = copy->GetRow(y - work.top);
    for (int x = work.left; x < work.right; ++x) {
      uint8_t* d = work.Pixel(x, y);
      const uint8_t* p = s + 3 * (x - work.left);
      for (int c = 0; c < 3; ++c) d[c] = BlendChannelFloat(d[c], p[c], weight);
    }
  }
  return 1;
}

int RunRotate(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double cx = work.Int(1), cy = work.Int(2);
  // The remainder keeps the sign, so -90 stays -90 and goes to the default case.
  const int g = work.Int(4) % 360;
  double cosine, sine;
  // Quarter turns use exact values. The rounded degree factor would leave a tiny sine or cosine
  // and move the sample points off whole pixels.
  switch (g) {
    case 0:
      cosine = 1.0, sine = 0.0;
      break;
    case 90:
      cosine = 0.0, sine = 1.0;
      break;
    case 180:
      cosine = -1.0, sine = 0.0;
      break;
    case 270:
      cosine = 0.0, sine = -1.0;
      break;
    default:
      cosine = std::cos(g * kDegreeShort), sine = std::sin(g * kDegreeShort);
  }
  uint8_t clear[3];
  work.Color(5, clear);
  const bool clearBackground = work.Option(2);
  const Background mode =
      clearBackground ? Background::Clear
                      : (work.Option(3) ? Background::Keep : (work.Option(4) ? Background::Repeat : Background::Clear));
  // The whole rectangle turns unless only the ellipse option is set. region stays null in that
  // case, so turnBox must be tested before region is used.
  const bool turnBox = work.Option(7) || !work.Option(8);
  // Centres and radii far beyond any picture are held where the outline still covers the same pixels.
  static constexpr int kFar = 100000;
  const auto near = [](int v) { return std::clamp(v, -kFar, kFar); };
  std::unique_ptr<CEllipseRegion> region;
  if (!turnBox)
    region = std::make_unique<CEllipseRegion>(work.height, near(work.Int(7)), near(work.Int(8)),
                                              std::min(work.AbsInt(9), kFar), std::min(work.AbsInt(10), kFar));
  StartProgress(work.top, work.bottom);
  return ForEachWorkRow(work, [&](int y) {
    for (int x = work.left; x < work.right; ++x) {
      // Maps the output pixel back to its source. At 90 degrees a pixel 10 to the right of the
      // centre reads the point 10 below it, so the picture turns counterclockwise on screen.
      const double sx = cosine * (x - cx) + sine * (cy - y) + cx;
      const double sy = sine * (x - cx) + cosine * (y - cy) + cy;
      uint8_t* pixel = work.Pixel(x, y);
      if (turnBox) {
        SampleInto(work, mode, static_cast<float>(sx), static_cast<float>(sy), clear, pixel);
      } else if (region->Contains(TruncateSafely(sx), TruncateSafely(sy))) {
        // The ellipse test is made on the source point, so the turned ellipse is what gets drawn.
        // Repeat becomes Clear here, so points beyond the picture take the clear colour instead of
        // wrapping.
        SampleInto(work, mode == Background::Repeat ? Background::Clear : mode, static_cast<float>(sx),
                   static_cast<float>(sy), clear, pixel);
      } else if (clearBackground && region->Contains(x, y)) {
        // Inside the ellipse's old place but not covered by its turned copy.
        std::copy(clear, clear + 3, pixel);
      }
    }
  }) ? 1 : 0;
}

int RunTwirl(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double cx = work.Int(2), cy = work.Int(3);
  const double r = work.AbsInt(5), b = work.AbsInt(6);
  // With no outer radius there is nothing to turn.
  if (b == 0.0) return 1;
  const double angle = work.Value(8);
  uint8_t clear[3];
  work.Color(10, clear);
  const Background mode = work.Option(1) ? Background::Clear : (work.Option(2) ? Background::Keep : Background::Repeat);
  StartProgress(work.top, work.bottom);
  return ForEachWorkRow(work, [&](int y) {
    for (int x = work.left; x < work.right; ++x) {
      const double dx = x - cx, dy = cy - y;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > b) continue;
      // The turn is full at the centre and fades to nothing at radius b: with angle 90 and b 100,
      // a pixel at distance 75 turns by 22.5 degrees.
      const double t = angle * (b - d) / b * kDegree;
      // Full weight up to r, then a straight fall to 0 at b: r 50, b 100 and d 75 give 0.5. If r
      // is not below b, d never gets past the first case, so r - b is not divided by when it is 0.
      const double w = std::floor(d + 0.5) <= r ? 1.0 : (d - r) / (r - b) + 1.0;
      const int alpha = TruncateSafely(w * 255.0);
      const float sx = static_cast<float>(cx + dy * std::sin(t) + dx * std::cos(t));
      const float sy = static_cast<float>(cy + (y - cy) * std::cos(t) + dx * std::sin(t));
      uint8_t* pixel = work.Pixel(x, y);
      uint8_t sample[3] = {pixel[0], pixel[1], pixel[2]};
      SampleInto(work, mode, sx, sy, clear, sample);
      BlendPixel(pixel, sample, alpha);
    }
  }) ? 1 : 0;
}

namespace {

// "Draw Edges", or the background mode of the other options.
struct PolarMode {
  bool drawEdges;
  Background background;
};

// The first option set wins, and with none set the source repeats. With drawEdges the background
// field is not read.
PolarMode ReadPolarMode(const FilterWork& work) {
  if (work.Option(1)) return {true, Background::Keep};
  if (work.Option(2)) return {false, Background::Keep};
  if (work.Option(3)) return {false, Background::Clear};
  return {false, Background::Repeat};
}

}  // namespace

int RunPolarCoordinates(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double cx = work.Int(2), cy = work.Int(3);
  const double rotation = work.Value(5) * kDegreeShort;
  uint8_t clear[3];
  work.Color(7, clear);
  const PolarMode mode = ReadPolarMode(work);
  const float fallback = work.bottom / 2 - work.top / 2 < work.right / 2 - work.left / 2
                             ? static_cast<float>(work.right * 0.5 - work.left / 2)
                             : static_cast<float>(work.bottom * 0.5 - work.top / 2);
  StartProgress(work.top, work.bottom);
  // A pixel reads only the source and the pixel left of it in its own row.
  return ForEachWorkRow(work, [&](int y) {
    for (int x = work.left; x < work.right; ++x) {
      const double dy = cy - y, dx = x - cx;
      const double r = std::sqrt(dx * dx + dy * dy);
      // The centre itself has no direction: it takes angle 0.
      double turn = 0.0;
      if (r > 0.0) {
        const double c = dx / r;
        turn = c < -1.0 ? std::acos(-1.0) : (c > 1.0 ? std::acos(0.0) : std::acos(c));
        // acos only covers 0 to 180 degrees; the sign of dy tells the lower half from the upper.
        if (dy / r < 0.0) turn = -turn;
      }
      const double a = WrapDegrees((turn - rotation) * 57.297469361769856);
      // The direction picks the source column and the distance picks the row. With width 400, a
      // pixel straight above the centre at distance 40 has an angle of about 90 and, without
      // rotation, reads about 100 columns in, row 40.
      const float sx = static_cast<float>(work.left + work.W() * a * 0.0027777778);
      float sy = static_cast<float>(r);
      uint8_t* pixel = work.Pixel(x, y);
      if (!mode.drawEdges) {
        SampleInto(work, mode.background, sx, sy, clear, pixel);
        continue;
      }
      if (!work.Inside(sx, sy)) sy = fallback;
      uint8_t background[3];
      // The left neighbour is already finished, so where the source gives out its colour runs on
      // to the right. The first column of the picture has no left neighbour and uses its own
      // colour.
      const uint8_t* from = x > 0 ? pixel - 3 : pixel;
      std::copy(from, from + 3, background);
      SampleBilinearOrColor(work.source, sx, sy, background, pixel);
    }
  }) ? 1 : 0;
}

int RunReversePolar(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double cx = work.Int(2), cy = work.Int(3);
  const double rotation = work.Value(5);
  uint8_t clear[3];
  work.Color(7, clear);
  const PolarMode mode = ReadPolarMode(work);
  // work.bottom marks a column in which nothing was sampled, and the closing loop skips it.
  // Without drawEdges the vector is empty and that loop does nothing.
  std::vector<int> lastRow(mode.drawEdges ? work.W() : 0, work.bottom);
  StartProgress(work.top, work.bottom);
  for (int y = work.top; y < work.bottom; ++y) {
    if (!StepNow(y)) return 0;
    const double radius = y - work.top;
    for (int x = work.left; x < work.right; ++x) {
      // The division is in whole numbers, so columns step by whole degrees: at width 720, columns
      // 2 and 3 both give 1 degree.
      const double a = WrapDegrees((x - work.left) * 360 / work.W() - rotation) * kDegree;
      const float sx = static_cast<float>(cx + std::cos(a) * radius);
      const float sy = static_cast<float>(cy + std::sin(a) * radius);
      uint8_t* pixel = work.Pixel(x, y);
      if (!mode.drawEdges) {
        SampleInto(work, mode.background, sx, sy, clear, pixel);
      } else if (work.Inside(sx, sy)) {
        SampleBilinearOrColor(work.source, sx, sy, pixel, pixel);
        // Rows run in ascending order, so the last store is the lowest row sampled. Sharing rows
        // among threads would break that.
        lastRow[x - work.left] = y;
      }
    }
  }
  // Below the last row sampled each column takes the colour just above it; on the picture's first row,
  // which has nothing above, that row's own colour.
  for (size_t column = 0; column < lastRow.size(); ++column) {
    const int row = lastRow[column];
    if (row >= work.bottom) continue;
    const int x = work.left + static_cast<int>(column);
    uint8_t colour[3];
    const uint8_t* above = work.Pixel(x, std::max(row - 1, 0));
    std::copy(above, above + 3, colour);
    for (int y = row; y < work.bottom; ++y) std::copy(colour, colour + 3, work.Pixel(x, y));
  }
  return 1;
}

int RunSpeedZoom(const FilterParams* params) {
  FilterWork work;
  if (!BeginWork(params, work)) return 1;
  const double s = work.Value(1);
  const int n = work.Int(2);
  if (n == 0) return 1;
  uint8_t clear[3];
  work.Color(4, clear);
  const int mode = work.Option(2) ? 1 : (work.Option(3) ? 2 : 3);
  const double cx = work.left + work.W() / 2, cy = work.top + work.H() / 2;
  const double halfW = work.W() / 2, halfH = work.H() / 2;
  // How far each edge of the sampled rectangle moves per step towards the picture scaled by s
  // about its centre. With left 0, width 100, s 0.5 and n 5, the left edge moves by 5 and the
  // right by -5.
  const double dl = (cx - halfW * s - work.left) / n, dt = (cy - halfH * s - work.top) / n;
  const double dr = (cx + halfW * s - work.right) / n, db = (cy + halfH * s - work.bottom) / n;
  StartProgress(0, n);
  for (int i = 0; i < n; ++i) {
    if (!StepNow(i)) return 0;
    const double cl = TruncateSafely(work.left + i * dl), ct = TruncateSafely(work.top + i * dt);
    const double cr = TruncateSafely(work.right + i * dr), cb = TruncateSafely(work.bottom + i * db);
    // Later steps count for less: with n 5 the weights are 255, 204, 153, 102 and 51.
    const int weight = TruncateSafely(255.0 - i * 255.0 / n);
    for (int y = work.top; y < work.bottom; ++y) {
      // Stretches the step's rectangle over the work rectangle. When it runs from 10 to 90 and the
      // width is 100, column 25 reads column 30.
      const int sy = TruncateSafely(ct + (y - work.top) * (cb - ct) / work.H());
      for (int x = work.left; x < work.right; ++x) {
        int sx = TruncateSafely(cl + (x - work.left) * (cr - cl) / work.W());
        int row = sy;
        uint8_t* pixel = work.Pixel(x, y);
        const uint8_t* sample;
        if (mode == 3) {
          sx = WrapIndex(sx, work.width);
          row = WrapIndex(row, work.height);
        }
        if (work.Inside(sx, row))
          sample = work.SourcePixel(sx, row);
        else
          sample = mode == 1 ? clear : pixel;
        // A copy, since sample may point at the very pixel that is about to be blended.
        uint8_t colour[3] = {sample[0], sample[1], sample[2]};
        BlendPixel(pixel, colour, weight);
      }
    }
  }
  return 1;
}
