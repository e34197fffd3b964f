// The fill types whose colour follows a distance or an angle: circular, custom circular, free-angle linear
// and cylinder, radial and spiral.
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/fill_internal.h"

namespace fillengine {
namespace {

// Colour of distance d within radius r: the gradient step d of r, and B from the radius outward. A radius
// of 0 leaves only the centre at A.
void DistanceColor(const FillState& s, int d, int r, uint8_t* colour) {
  if (r <= 0) {
    std::memcpy(colour, d == 0 ? s.colorA : s.colorB, 3);
  } else if (d <= r) {
    GradientColor(s.colorA, s.colorB, d, r, colour);
  } else {
    std::memcpy(colour, s.colorB, 3);
  }
}

int TruncatedDistance(int64_t dx, int64_t dy) {
  return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// The 360 colours of a turn: A + (B - A) x (1/360) x k in single precision, truncated.
std::vector<std::array<uint8_t, 3>> TurnColors(const FillState& s) {
  std::vector<std::array<uint8_t, 3>> colours(360);
  const float perDegree = 1.0f / 360.0f;
  for (int k = 0; k < 360; ++k)
    for (int c = 0; c < 3; ++c) {
      const float value = static_cast<float>(s.colorA[c]) +
                          static_cast<float>(s.colorB[c] - s.colorA[c]) * perDegree * static_cast<float>(k);
      colours[k][c] = ClampFloatByte(value);
    }
  return colours;
}

// Degrees brought into [0, 360) by whole turns, truncated.
int TurnStep(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  if (degrees < -720.0f || degrees > 720.0f) degrees = std::fmod(degrees, 360.0f);
  while (degrees < 0.0f) degrees += 360.0f;
  while (degrees >= 360.0f) degrees -= 360.0f;
  return std::clamp(static_cast<int>(degrees), 0, 359);
}

}  // namespace

// Colour A at the centre, B from the radius outward; the upper-left quadrant is computed and mirrored.
void FillCircular(FillState& s) {
  const int width = s.right - s.left, height = s.bottom - s.top;
  const int cx = s.left + width / 2, cy = s.top + height / 2;
  const int extra = s.mask != nullptr ? 1 : 0;
  const int radius = std::min(width + extra, height + extra) / 2;
  uint8_t colour[3];
  for (int y = s.top; y <= cy; ++y) {
    const int mirrorY = s.bottom - 1 - (y - s.top);
    for (int x = s.left; x <= cx; ++x) {
      DistanceColor(s, TruncatedDistance(x - cx, cy - y), radius, colour);
      const int mirrorX = s.right - 1 - (x - s.left);
      PutPixelChecked(s, x, y, colour);
      PutPixelChecked(s, mirrorX, y, colour);
      PutPixelChecked(s, x, mirrorY, colour);
      PutPixelChecked(s, mirrorX, mirrorY, colour);
    }
  }
}

// Colour A at the reference point (the middle when it lies outside the rectangle), B at the farthest edge.
void FillCustomCircular(FillState& s) {
  const int width = s.right - s.left, height = s.bottom - s.top;
  if (s.referenceX < s.left || s.referenceX > s.right) s.referenceX = s.left + width / 2;
  if (s.referenceY < s.top || s.referenceY > s.bottom) s.referenceY = s.top + height / 2;
  const int px = s.referenceX, py = s.referenceY;
  const int radius =
      std::max({std::abs(s.bottom - py), std::abs(py - s.top), std::abs(px - s.left), std::abs(s.right - px)});
  const Clip clip(*s.target, s.left, s.top, s.right, s.bottom);
  if (clip.Empty()) return;
  PaintRows(clip.rows, clip.columns, [&](int y) {
    uint8_t colour[3];
    RowPainter painter(s, y);
    for (int x = clip.columns.begin; x < clip.columns.end; ++x) {
      if (!painter.Selected(x)) continue;
      DistanceColor(s, TruncatedDistance(x - px, py - y), radius, colour);
      painter.Put(x, colour);
    }
  });
}

// Colours along a direction: each pixel is projected on the axis of the angle and takes the entry of a
// ramp that spans the projections of the rectangle's corners.
void FillFreeAngle(FillState& s, bool cylinder) {
  const int extra = s.mask != nullptr ? 1 : 0;
  const int cx = s.left + (s.right - s.left + extra) / 2;
  const int cy = s.top + (s.bottom - s.top + extra) / 2;
  int angle = s.angle % 360;
  if (angle < 0) angle += 360;
  float cosine, sine;
  switch (angle) {
    case 0:
      cosine = 1.0f, sine = 0.0f;
      break;
    case 90:
      cosine = 0.0f, sine = 1.0f;
      break;
    case 180:
      cosine = -1.0f, sine = 0.0f;
      break;
    case 270:
      cosine = 0.0f, sine = -1.0f;
      break;
    default: {
      const double radians = angle * 3.1415 / 180.0;
      cosine = static_cast<float>(std::cos(radians));
      sine = static_cast<float>(std::sin(radians));
    }
  }
  const float centreY = static_cast<float>(cy);
  auto project = [&](int x, int y) {
    return static_cast<float>(x - cx) * sine + static_cast<float>(y - cy) * cosine + centreY;
  };
  int low = static_cast<int>(project(s.left, s.top)), high = low;
  for (const auto& [x, y] : {std::array<int, 2>{s.right, s.top}, {s.left, s.bottom}, {s.right, s.bottom}}) {
    const int q = static_cast<int>(project(x, y));
    low = std::min(low, q);
    high = std::max(high, q);
  }
  const int count = high - low + 1;

  std::vector<std::array<uint8_t, 3>> ramp(static_cast<size_t>(count));
  for (int c = 0; c < 3; ++c) {
    const int a = s.colorA[c], b = s.colorB[c];
    if (!cylinder) {
      // 16.16 fixed point from A toward B.
      const int32_t start = a * 65536;
      const int32_t step = ((b - a) * 65536) / count;
      for (int i = 0; i < count; ++i) ramp[i][c] = static_cast<uint8_t>((start + i * step) >> 16);
    } else {
      // B at both ends, A in the middle.
      const int half = count / 2;
      const float slope = half > 0 ? static_cast<float>(a - b) / static_cast<float>(half) : 0.0f;
      for (int i = 0; i <= half; ++i) {
        const uint8_t value = ClampFloatByte(static_cast<float>(b) + static_cast<float>(i) * slope);
        ramp[i][c] = value;
        ramp[count - 1 - i][c] = value;
      }
    }
  }

  const bool masked = s.mask != nullptr;
  const Clip clip(*s.target, s.left, s.top, masked ? s.right + 1 : s.right, masked ? s.bottom + 1 : s.bottom);
  if (clip.Empty()) return;
  const float lowF = static_cast<float>(low);
  const bool smooth = s.extrapolations != 0;
  PaintRows(clip.rows, clip.columns, [&](int y) {
    uint8_t colour[3];
    RowPainter painter(s, y);
    uint8_t* pixel = painter.Row() + 3 * static_cast<size_t>(clip.columns.begin);
    for (int x = clip.columns.begin; x < clip.columns.end; ++x, pixel += 3) {
      if (!painter.Selected(x)) continue;
      const float p = project(x, y) - lowF;
      const int i = std::clamp(static_cast<int>(p), 0, count - 1);
      if (!smooth) {
        std::memcpy(pixel, ramp[i].data(), 3);
      } else if (i + 1 >= count) {
        std::memcpy(pixel, s.colorB, 3);
      } else {
        const float fraction = 10.0f * (p - static_cast<float>(i));
        for (int c = 0; c < 3; ++c) {
          const float e = ramp[i][c];
          colour[c] = ClampFloatByte(e + (static_cast<float>(ramp[i + 1][c]) - e) * 0.1f * fraction);
        }
        std::memcpy(pixel, colour, 3);
      }
    }
  });
}

// Colour by the polar angle around the centre, from A to nearly B over a turn, with the seam at the angle.
void FillRadial(FillState& s) {
  const int cx = s.left + (s.right - s.left) / 2, cy = s.top + (s.bottom - s.top) / 2;
  const Clip clip(*s.target, s.left, s.top, s.right, s.bottom);
  if (clip.Empty()) return;
  const auto colours = TurnColors(s);
  const float angle = static_cast<float>(s.angle);
  auto colourOf = [&](double theta) {
    return colours[TurnStep(static_cast<float>(theta * 180.0 / 3.1415) - angle)].data();
  };
  // Each row paints itself and at most its mirror, which no other row paints.
  PaintRows(clip.rows, clip.columns, [&](int y) {
    // A row below the centre whose mirror row above it lies in the clip was painted with that row: both
    // share every distance and cosine, and their angles differ only in sign.
    const int mirror = 2 * cy - y;
    if (y > cy && mirror >= clip.rows.begin) return;
    const bool paired = y < cy && mirror < clip.rows.end;
    RowPainter painter(s, y);
    RowPainter mirrorPainter(s, paired ? mirror : y);
    const double dy = cy - y;
    for (int x = clip.columns.begin; x < clip.columns.end; ++x) {
      const bool here = painter.Selected(x);
      const bool there = paired && mirrorPainter.Selected(x);
      if (!here && !there) continue;
      const double dx = x - cx;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d == 0.0) d = 1.0;
      const double theta = AcosSigned(dx / d, dy / d);
      if (here) painter.Put(x, colourOf(theta));
      if (there) mirrorPainter.Put(x, colourOf(-theta));
    }
  });
}

// The radial gradient twisted by the angle at the centre, untwisted at the radius and the other way beyond.
void FillSpiral(FillState& s) {
  const int width = s.right - s.left, height = s.bottom - s.top;
  const int cx = s.left + width / 2, cy = s.top + height / 2;
  const float radius = static_cast<float>(std::min(width / 2, height / 2));
  const Clip clip(*s.target, s.left, s.top, s.right, s.bottom);
  if (clip.Empty()) return;
  const auto colours = TurnColors(s);
  const float perRadius = radius > 0.0f ? static_cast<float>(s.angle) / radius : 0.0f;
  PaintRows(clip.rows, clip.columns, [&](int y) {
    RowPainter painter(s, y);
    const float dy = static_cast<float>(cy - y);
    for (int x = clip.columns.begin; x < clip.columns.end; ++x) {
      if (!painter.Selected(x)) continue;
      const float dx = static_cast<float>(x - cx);
      const float distance = std::sqrt(dx * dx + dy * dy);
      const float twist = (radius - distance) * perRadius * 3.1415f / 180.0f;
      const float cosTwist = std::cos(twist), sinTwist = std::sin(twist);
      const float turnedX = cosTwist * dx + sinTwist * dy;
      const float turnedY = cosTwist * dy - sinTwist * dx;
      float d = std::sqrt(turnedX * turnedX + turnedY * turnedY);
      if (!(d > 0.0f)) d = 1.0f;
      const double theta = AcosSigned(turnedX / d, turnedY / d);
      painter.Put(x, colours[TurnStep(static_cast<float>(theta) * 180.0f * 0.31831926f)].data());
    }
  });
}

}  // namespace fillengine
