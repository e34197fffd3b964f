/*
 * Computes the colour a recolouring brush moves a pixel towards. StampTonal picks an effect by
 * brush id and hands it to StampEffect, which supplies the source, a pixel position and three
 * output bytes. Effects that look at neighbours read them from the source and not from the output,
 * so one pixel's result does not feed into the next. The random effects share the std::rand
 * sequence, so adding or removing a draw shifts the results that follow.
 */
#include "brushes/sablet/tonal_brushes.h"

#include <algorithm>
#include <cstdlib>

#include "engine/color_enhancement.h"
#include "engine/fill_engine.h"

namespace {

// The weights add up to 1, so a flat area keeps its colour: 5 * 100 - 4 * 100 = 100.
constexpr int kSharpenMatrix[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
// The weights add up to 0, so a flat area with all nine cells inside the source gives black.
constexpr int kEdgesMatrix[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};

uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
int Mean(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }
void SetGrey(uint8_t* out, int grey) { out[0] = out[1] = out[2] = Clamp(grey); }

// A random offset of -127..127: rand % 128, negated when the next number is odd.
int RandomSwing() {
  const int n = std::rand() % 128;
  return std::rand() % 2 != 0 ? -n : n;
}

// Averages the cells of the 3 x 3 square that lie inside the source; a corner pixel of a larger
// picture averages four. The pixel itself must be inside, which keeps count above zero for the
// division.
void BlurEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  int sum[3] = {0, 0, 0}, count = 0;
  uint8_t p[3];
  for (int j = y - 1; j <= y + 1; ++j)
    for (int i = x - 1; i <= x + 1; ++i) {
      if (!source.Inside(i, j)) continue;
      source.Get(i, j, p);
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      ++count;
    }
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / count);
}

// Changes the pixel in place, so the caller copies the source colour into p first. An id not
// listed leaves it as it is.
void PixelEffect(uint32_t id, uint8_t* p) {
  switch (id) {
    case kNegative:
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
      break;
    case kGrayScale:
      SetGrey(p, Mean(p));
      break;
    case kBlackWhite:
      // A mean of 127 turns black and 128 turns white.
      SetGrey(p, Mean(p) < 128 ? 0 : 255);
      break;
    case kBrightness:
      // The cap comes before the cast, which would otherwise overflow: 182 becomes 254, and 183
      // gives 256.2 and becomes 255.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(p[c] * 1.4, 255.0));
      break;
    case kOverexposure: {
      // Half the mean is added to each channel: 60, 120, 180 has a sum of 360, so 60 is added,
      // giving 120, 180, 240.
      const int a = (p[0] + p[1] + p[2]) / 6;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(p[c] + a, 255));
      break;
    }
    case kNegativeLight:
      SetPixelBrightness(p, 255 - Mean(p));
      break;
    case kAntique: {
      // The result depends on the channel sum alone, so the original hue is lost. White has b =
      // 182 and becomes red 242, green 182, blue 121.
      const int b = static_cast<int>((p[0] + p[1] + p[2]) * 0.23809523809523814);
      p[2] = static_cast<uint8_t>(std::min(4 * b / 3, 255));
      p[1] = static_cast<uint8_t>(std::min(b, 255));
      p[0] = static_cast<uint8_t>(std::min(2 * b / 3, 255));
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ContrastEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  source.Get(x, y, out);
  // The change grows with the distance of the mean from 128. A grey of 144 gains 144 * 16 / 64 =
  // 36 and becomes 180; a grey of 112 loses 28 and becomes 84; 128 stays.
  const int m = Mean(out) - 128;
  for (int c = 0; c < 3; ++c) out[c] = Clamp(out[c] + RoundFloat(static_cast<float>(out[c] * m * 0.015625)));
}

void DisplaceEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  // Each offset is a direction of -1, 0 or 1 times a distance of 0 to 4. With r1 = 13 and r2 = 5,
  // dx is 1 * 3 = 3.
  const int r1 = std::rand(), r2 = std::rand();
  const int dx = (r2 % 3 - 1) * (r1 % 5);
  const int r3 = std::rand(), r4 = std::rand();
  const int dy = (r4 % 3 - 1) * (r3 % 5);
  if (source.Inside(x + dx, y + dy))
    source.Get(x + dx, y + dy, out);
  else
    source.Get(x, y, out);
}

void EmbossColorEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  source.Get(x, y, out);
  // On the top and left edges the missing neighbour counts as black.
  uint8_t n[3] = {0, 0, 0};
  if (source.Inside(x - 1, y - 1)) source.Get(x - 1, y - 1, n);
  // Equal pixels give 127, and 200 beside 100 gives 177. The extremes are 0 and 255, so no clamp
  // is needed.
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((out[c] - n[c] + 255) / 2);
}

void EmbossGrayEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  source.Get(x, y, out);
  uint8_t n[3] = {0, 0, 0};
  if (source.Inside(x - 1, y - 1)) source.Get(x - 1, y - 1, n);
  SetGrey(out, (Mean(out) - Mean(n) + 255) / 2);
}

void DustGrayEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  source.Get(x, y, out);
  // About one pixel in four changes; the others keep the source colour. SetGrey clamps the sum.
  if (std::rand() % 4 == 0) SetGrey(out, RandomSwing() + Mean(out));
}

void DustColorEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  source.Get(x, y, out);
  if (std::rand() % 4 == 0) SetPixelBrightness(out, Clamp(RandomSwing() + Mean(out)));
}

void NoiseEffect(const EffectSource& source, int x, int y, uint8_t* out) {
  source.Get(x, y, out);
  if (std::rand() % 4 != 0) return;
  // Each channel gets its own swing, so the noise is coloured, unlike the single swing of the dust
  // effects.
  for (int c = 2; c >= 0; --c) out[c] = Clamp(out[c] + RandomSwing());
}

void ConvolveEffect(const EffectSource& source, int x, int y, uint8_t* out, const int* matrix, int columns,
                    int lines) {
  int weights = 0, sum[3] = {0, 0, 0};
  uint8_t p[3];
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < columns; ++i) {
      // Centres the matrix: three columns reach from x - 1 to x + 1, and four would reach from x -
      // 2 to x + 1.
      const int sx = x + i - columns / 2, sy = y + j - lines / 2;
      if (!source.Inside(sx, sy)) continue;
      const int w = matrix[j * columns + i];
      source.Get(sx, sy, p);
      // Summing just the weights used keeps the brightness at the border: sharpening a flat 100 in
      // a corner gives 300 / 3 = 100.
      weights += w;
      for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
    }
  // With weights of 0 there is nothing to divide by, so the sign decides: a centre of 101 among
  // 100s sums to 8 and gives 255.
  for (int c = 0; c < 3; ++c) out[c] = weights != 0 ? Clamp(sum[c] / weights) : (sum[c] > 0 ? 255 : 0);
}

void StampTonal(CPicture* target, int x, int y, uint32_t brushId) {
  switch (brushId) {
    case kBlur:
      return StampEffect(target, x, y, BlurEffect);
    case kNegative:
    case kGrayScale:
    case kBlackWhite:
    case kBrightness:
    case kOverexposure:
    case kNegativeLight:
    case kAntique:
      return StampEffect(target, x, y, [brushId](const EffectSource& source, int sx, int sy, uint8_t* out) {
        source.Get(sx, sy, out);
        PixelEffect(brushId, out);
      });
    case kContrast:
      return StampEffect(target, x, y, ContrastEffect);
    case kDisplace:
      return StampEffect(target, x, y, DisplaceEffect);
    case kEmbossColor:
      return StampEffect(target, x, y, EmbossColorEffect);
    case kEmbossGray:
      return StampEffect(target, x, y, EmbossGrayEffect);
    case kDustGray:
      return StampEffect(target, x, y, DustGrayEffect);
    case kDustColor:
      return StampEffect(target, x, y, DustColorEffect);
    case kNoise:
      return StampEffect(target, x, y, NoiseEffect);
    case kSharpen:
      return StampEffect(target, x, y, [](const EffectSource& source, int sx, int sy, uint8_t* out) {
        ConvolveEffect(source, sx, sy, out, kSharpenMatrix, 3, 3);
      });
    case kTraceEdges:
      return StampEffect(target, x, y, [](const EffectSource& source, int sx, int sy, uint8_t* out) {
        ConvolveEffect(source, sx, sy, out, kEdgesMatrix, 3, 3);
      });
    case kLineArt:
      return StampEffect(target, x, y, [](const EffectSource& source, int sx, int sy, uint8_t* out) {
        ConvolveEffect(source, sx, sy, out, kEdgesMatrix, 3, 3);
        // Inverts the edges into dark lines on white, from red once and green twice. Both at 255
        // give 0; green alone gives 255 - 170 = 85.
        SetGrey(out, 255 - (out[2] + 2 * out[1]) / 3);
      });
    default:
      return;
  }
}
