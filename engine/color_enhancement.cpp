/*
 * Recolours pixels stored as blue, green, red. The percentages become float factors once, then
 * each pixel passes through brightness, contrast, channel gains and the HSV stage in that order.
 * Channels may leave 0..255 between the steps and are cut to bytes only at the end, except that
 * the HSV stage clamps what it reads. The picture loop works in place on bands of rows and shares
 * nothing but read-only factors and the mask. Interpolation and the scaling of a pixel to a given
 * brightness stand apart from this path.
 */
#include "engine/color_enhancement.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/fill_engine.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "platform/row_bands.h"
#include "platform/ui_hooks.h"

namespace {

constexpr float kPercent = 0.01f;
constexpr float kOneOver255 = 1.0f / 255.0f;
constexpr float kOneOver60 = 1.0f / 60.0f;

// Hue corners every 60 degrees, as (red, green, blue), from red round to red again.
constexpr int kHueCorners[7][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},  {0, 255, 255},
                                   {0, 0, 255},   {255, 0, 255}, {255, 0, 0}};

// The range is tested before the cast, because converting an out-of-range float to a byte is
// undefined. Fractions are cut: 254.9 gives 254.
uint8_t ToByte(float value) {
  if (value < 0.0f) return 0;
  if (value > 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

// Gives the HSV stage a whole level within 0..255 as a fraction of 1, so a channel at 285 after
// brightness counts as 1.
float ClampedUnit(float channel) {
  float whole = std::trunc(channel);
  return std::clamp(whole, 0.0f, 255.0f) * kOneOver255;
}

// The HSV stage: changes r, g, b of the applied channels.
void ApplyHsv(const ColorsEnhancementFactors& f, BlueValueScaling scaling, float& r, float& g, float& b) {
  float fr = ClampedUnit(r), fg = ClampedUnit(g), fb = ClampedUnit(b);
  float max = std::max({fr, fg, fb});
  float min = std::min({fr, fg, fb});
  float s = max != 0.0f ? (max - min) / max : 0.0f;
  // Stays -1 for greys, which have no hue; S is then 0 and the hue is not used.
  float h = -1.0f;
  if (s != 0.0f) {
    float d = max - min;
    if (fr == max)
      h = (fg - fb) / d;
    else if (fg == max)
      h = 2.0f + (fb - fr) / d;
    else
      h = 4.0f + (fr - fg) / d;
    h = h * 60.0f;
    // With red largest and blue above green the hue comes out negative: red 1, green 0, blue 0.5
    // gives -30, which becomes 330.
    if (h < 0.0f) h += 360.0f;
  }
  float saturation = s * 100.0f;
  float value = max * 100.0f;
  // The hue is multiplied, not rotated: 120 with factor 0.1 becomes 132, red at 0 stays put, and a
  // result above 360 is cut to 360 below instead of wrapping round.
  if (f.hue != 0.0f) h = h * (1.0f + f.hue);
  if (f.saturation != 0.0f) saturation = saturation * (1.0f + f.saturation);
  if (f.value != 0.0f) value = value * (1.0f + f.value);

  int H = static_cast<uint16_t>(static_cast<int>(std::trunc(h)));
  if (H > 360) H = 360;
  // With factors from -1 to 1 the product is at most 200 and fits a byte. A larger one would wrap
  // before the cap of 100 could catch it; the same holds for V.
  int S = static_cast<uint8_t>(static_cast<int>(std::trunc(saturation)));
  if (S > 100) S = 100;
  int V = static_cast<uint8_t>(static_cast<int>(std::trunc(value)));
  if (V > 100) V = 100;

  int rgb[3] = {0, 0, 0};
  if (V != 0) {
    if (S == 0) {
      rgb[0] = rgb[1] = rgb[2] = 255;
    } else {
      int corner = H / 60;
      int base = corner * 60;
      for (int c = 0; c < 3; ++c) {
        int from = kHueCorners[corner][c];
        // H = 360 gives corner 6 and always ends here, so the table is not read past its last row.
        // Between corners the channels are interpolated: H = 90 lies halfway from yellow to green,
        // so red is 255 - 127.5, cut to 127.
        if (H == base) {
          rgb[c] = from;
        } else {
          int to = kHueCorners[corner + 1][c];
          rgb[c] = static_cast<int>(std::trunc(static_cast<float>(from) +
                                               static_cast<float>(H - base) * (static_cast<float>(to - from) * kOneOver60)));
        }
      }
    }
    // Blends toward white as S falls: a channel of 0 at S = 50 becomes 127.
    if (S != 100)
      for (int& c : rgb)
        c = static_cast<int>(std::trunc(static_cast<float>(c - 255) * kPercent * static_cast<float>(S) + 255.0f));
    if (V != 100) {
      rgb[0] = static_cast<int>(std::trunc(static_cast<float>(V) * (static_cast<float>(rgb[0]) * kPercent)));
      rgb[1] = static_cast<int>(std::trunc(static_cast<float>(V) * (static_cast<float>(rgb[1]) * kPercent)));
      rgb[2] = scaling == BlueValueScaling::ExactDivision
                   ? static_cast<int>(std::trunc(static_cast<double>(V) * rgb[2] / 100.0))
                   : static_cast<int>(std::trunc(static_cast<float>(V) * (static_cast<float>(rgb[2]) * kPercent)));
    }
  }
  // The flags only choose which results are stored; the hue, saturation and value came from all
  // three channels.
  if (f.applyRed) r = static_cast<float>(rgb[0]);
  if (f.applyGreen) g = static_cast<float>(rgb[1]);
  if (f.applyBlue) b = static_cast<float>(rgb[2]);
}

}  // namespace

ColorsEnhancementFactors ColorsEnhancementFactors::From(const ColorsEnhancementParams& p) {
  ColorsEnhancementFactors f;
  // Brightness is an offset in levels, so 10 percent gives 25.5; the other factors are fractions,
  // 10 percent giving 0.1.
  f.brightness = static_cast<float>(p.brightness * 255) * kPercent;
  f.contrast = static_cast<float>(p.contrast) * kPercent;
  f.red = static_cast<float>(p.red) * kPercent;
  f.green = static_cast<float>(p.green) * kPercent;
  f.blue = static_cast<float>(p.blue) * kPercent;
  f.hue = static_cast<float>(p.hue) * kPercent;
  f.saturation = static_cast<float>(p.saturation) * kPercent;
  f.value = static_cast<float>(p.value) * kPercent;
  f.applyRed = p.applyRed;
  f.applyGreen = p.applyGreen;
  f.applyBlue = p.applyBlue;
  // The HSV stage loses precision even where it changes nothing: grey 128 has V = 50 after
  // truncation and comes back as 127. Without HSV settings it must be skipped.
  f.hsv = f.hue != 0.0f || f.saturation != 0.0f || f.value != 0.0f;
  return f;
}

void EnhanceColor(const ColorsEnhancementFactors& f, BlueValueScaling scaling, const uint8_t* source,
                  uint8_t* destination) {
  // All three bytes are read before any is written, so source and destination may be the same
  // pixel.
  float b = source[0], g = source[1], r = source[2];
  if (f.brightness != 0.0f) {
    if (f.applyRed) r += f.brightness;
    if (f.applyGreen) g += f.brightness;
    if (f.applyBlue) b += f.brightness;
  }
  if (f.contrast != 0.0f) {
    // Distances from 128 are stretched: at factor 1, 200 becomes 272 and 100 becomes 72; at -1
    // everything falls to 128.
    if (f.applyRed) r = r + (r - 128.0f) * f.contrast;
    if (f.applyGreen) g = g + (g - 128.0f) * f.contrast;
    if (f.applyBlue) b = b + (b - 128.0f) * f.contrast;
  }
  if (f.red != 0.0f && f.applyRed) r = r * (1.0f + f.red);
  if (f.green != 0.0f && f.applyGreen) g = g * (1.0f + f.green);
  if (f.blue != 0.0f && f.applyBlue) b = b * (1.0f + f.blue);
  if (f.hsv) ApplyHsv(f, scaling, r, g, b);
  destination[0] = ToByte(b);
  destination[1] = ToByte(g);
  destination[2] = ToByte(r);
}

int Interpolate(int from, int to, int step, int steps) {
  // Keeps the division below from a zero divisor. A step outside 0..steps is not clamped and
  // extrapolates.
  if (steps == 0) return from;
  return static_cast<int>(std::trunc(from + static_cast<double>(step) * (to - from) / steps));
}

void EnhanceColors(CPicture* picture, const ColorsEnhancementParams& params, const CSelection* mask) {
  platform::WaitCursorScope waitCursor;
  const ColorsEnhancementFactors factors = ColorsEnhancementFactors::From(params);
  const int width = picture->GetWidth();
  // Every pixel changes by itself: bands of rows go to the threads.
  platform::RunRowBands(picture->GetHeight(), 16, static_cast<size_t>(width), [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      uint8_t* pixel = picture->GetRow(y);
      std::span<const uint8_t> maskRow = mask != nullptr ? mask->MaskRow(y) : std::span<const uint8_t>();
      for (int x = 0; x < width; ++x, pixel += 3) {
        // A pixel beyond the end of the mask row counts as unselected.
        if (mask != nullptr && (static_cast<size_t>(x) >= maskRow.size() || maskRow[x] == 0)) continue;
        EnhanceColor(factors, BlueValueScaling::Hundredth, pixel, pixel);
      }
    }
  });
}

void SetPixelBrightness(uint8_t* pixel, int level) {
  int mean = (pixel[0] + pixel[1] + pixel[2]) / 3;
  // Black has no ratio between its channels to keep, and the mean is the divisor below, so it
  // becomes a grey of the wanted level.
  if (mean == 0) {
    pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(std::clamp(level, 0, 255));
    return;
  }
  if (level == 0) {
    pixel[0] = pixel[1] = pixel[2] = 0;
    return;
  }
  double k = static_cast<double>(level) / mean;
  for (int c = 0; c < 3; ++c) {
    float scaled = static_cast<float>(pixel[c] * k);
    // Clamping can leave the mean short of the level: {90, 60, 30} at level 200 would be 300, 200,
    // 100 and becomes 255, 200, 100.
    pixel[c] = static_cast<uint8_t>(std::clamp(RoundFloat(scaled), 0, 255));
  }
}
