#include "engine/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/progress_report.h"
#include "picture/picture.h"
#include "picture/selection.h"

namespace {

// Source coordinates this far out lie outside any picture; keeping them there keeps the integer conversions
// defined whatever the centre.
constexpr float kFarOutside = 1.0e9f;

inline float KeepNear(float value) { return std::clamp(value, -kFarOutside, kFarOutside); }

inline int Floor(float value) {
  const int truncated = static_cast<int>(value);
  return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}

// Bilinear blend of four neighbours for one channel: the mean of the row-first and column-first forms.
inline uint8_t Blend(int p00, int p10, int p01, int p11, float u, float v) {
  const float t = static_cast<float>(p00) + u * static_cast<float>(p10 - p00);
  const float b = static_cast<float>(p01) + u * static_cast<float>(p11 - p01);
  const float a1 = t + v * (b - t);
  const float l = static_cast<float>(p00) + v * static_cast<float>(p01 - p00);
  const float r = static_cast<float>(p10) + v * static_cast<float>(p11 - p10);
  const float a2 = l + u * (r - l);
  return static_cast<uint8_t>(std::clamp(static_cast<int>((a1 + a2) / 2.0f), 0, 255));
}

inline void BlendPixel(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01, const uint8_t* p11, float u,
                       float v, uint8_t* out) {
  for (int c = 0; c < 3; ++c) out[c] = Blend(p00[c], p10[c], p01[c], p11[c], u, v);
}

// Colour at (x, y) of a picture's rows, or the fill colour outside.
inline const uint8_t* PixelOr(uint8_t* const* rows, int width, int height, int x, int y, const uint8_t* fill) {
  if (x < 0 || y < 0 || x >= width || y >= height) return fill;
  return rows[y] + 3 * static_cast<size_t>(x);
}

inline void SampleRows(uint8_t* const* rows, int width, int height, float x, float y, const uint8_t* fill,
                       uint8_t* out) {
  x = KeepNear(x);
  y = KeepNear(y);
  const int x0 = Floor(x);
  const int y0 = Floor(y);
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  BlendPixel(PixelOr(rows, width, height, x0, y0, fill), PixelOr(rows, width, height, x0 + 1, y0, fill),
             PixelOr(rows, width, height, x0, y0 + 1, fill), PixelOr(rows, width, height, x0 + 1, y0 + 1, fill),
             u, v, out);
}

}  // namespace

RotationCoefficients AngleCoefficients(int angle) {
  angle %= 360;
  if (angle < 0) angle += 360;
  switch (angle) {
    case 0: return {1.0, 0.0};
    case 90: return {0.0, 1.0};
    case 180: return {-1.0, 0.0};
    case 270: return {0.0, -1.0};
    default: {
      const double radians = static_cast<double>(angle) * 0.01745277777777778;
      return {std::cos(radians), std::sin(radians)};
    }
  }
}

int WrapIndex(int value, int size) {
  const int wrapped = value % size;
  return wrapped < 0 ? wrapped + size : wrapped;
}

void SampleBilinear(const CPicture* picture, float x, float y, const uint8_t* fill, uint8_t* destination) {
  SampleRows(picture->GetRows(), picture->GetWidth(), picture->GetHeight(), x, y, fill, destination);
}

void SampleAlphaBilinear(const CPicture* picture, float x, float y, uint8_t fill, uint8_t* destination) {
  x = KeepNear(x);
  y = KeepNear(y);
  const int x0 = Floor(x);
  const int y0 = Floor(y);
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  auto at = [&](int px, int py) -> int {
    if (!picture->HasAlpha() || px < 0 || py < 0 || px >= width || py >= height) return fill;
    return picture->GetAlphaRow(py)[px];
  };
  *destination = Blend(at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1), u, v);
}

int RotatePicture(CPicture* picture, const RotateSettings& settings, const CSelection* mask,
                  const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  // The unturned colours; the picture itself is the destination.
  CPicture source;
  if (!source.Create(width, height)) return 0;
  for (int y = 0; y < height; ++y) std::memcpy(source.GetRow(y), picture->GetRow(y), 3 * static_cast<size_t>(width));
  uint8_t* const* rows = source.GetRows();

  ReportText(progress, "Processing rotation...");
  ReportRange(progress, 0, height);
  const auto [cosine, sine] = AngleCoefficients(settings.angle);
  const double cx = settings.centerX;
  const double cy = settings.centerY;
  const uint8_t* background = settings.background;
  // Each destination pixel is computed by itself, so the work goes in bands of the ten rows between two
  // progress steps, and each band in tiles of columns whose source points lie close together in memory.
  constexpr int kBand = 10;
  constexpr int kTile = 64;
  for (int y0 = 0; y0 < height; y0 += kBand) {
    if (!ReportStep(progress, y0)) return 0;
    const int y1 = std::min(y0 + kBand, height);
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, width);
      for (int y = y0; y < y1; ++y) {
        uint8_t* out = picture->GetRow(y) + 3 * static_cast<size_t>(x0);
        const auto maskRow = mask != nullptr ? mask->MaskRow(y) : std::span<const uint8_t>();
        const int maskWidth = static_cast<int>(maskRow.size());
        const double rowX = cx + sine * (cy - y);
        const double rowY = cy + cosine * (y - cy);
        for (int x = x0; x < x1; ++x, out += 3) {
          if (mask != nullptr && (x >= maskWidth || maskRow[static_cast<size_t>(x)] == 0)) continue;
          const float sx = KeepNear(static_cast<float>(rowX + cosine * (x - cx)));
          const float sy = KeepNear(static_cast<float>(rowY + sine * (x - cx)));
          if (settings.repeat) {
            if (settings.smooth) {
              const int xf = Floor(sx);
              const int yf = Floor(sy);
              const float u = sx - static_cast<float>(xf);
              const float v = sy - static_cast<float>(yf);
              const int xa = WrapIndex(xf, width), xb = WrapIndex(xf + 1, width);
              const int ya = WrapIndex(yf, height), yb = WrapIndex(yf + 1, height);
              BlendPixel(rows[ya] + 3 * xa, rows[ya] + 3 * xb, rows[yb] + 3 * xa, rows[yb] + 3 * xb, u, v, out);
            } else {
              std::memcpy(out, rows[WrapIndex(static_cast<int>(sy), height)] + 3 * WrapIndex(static_cast<int>(sx), width), 3);
            }
          } else if (settings.smooth) {
            SampleRows(rows, width, height, sx, sy, background, out);
          } else if (sx >= 0.0f && sx < static_cast<float>(width) && sy >= 0.0f && sy < static_cast<float>(height)) {
            std::memcpy(out, rows[static_cast<int>(sy)] + 3 * static_cast<int>(sx), 3);
          } else {
            std::memcpy(out, background, 3);
          }
        }
      }
    }
  }
  return 1;
}
