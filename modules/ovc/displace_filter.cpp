// Wave and Ripple: every output pixel samples the source at a displaced point, bilinearly, with the
// picture optionally grown by the amplitude so that nothing is cut off. Skew shares the samplers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_pixels.h"
#include "picture/picture_sampling.h"
#include "picture/progress_report.h"

namespace {

constexpr float kWaveRadians = 0.017452778f;           // 3.1415 / 180 in single precision
constexpr double kRippleRadians = 0.01745277777777778;  // 3.1415 / 180

}  // namespace

void SampleClampedBilinear(const CPicture* source, float x, float y, uint8_t* pixel) {
  x = sampling::KeepNear(x);
  y = sampling::KeepNear(y);
  const int width = source->GetWidth();
  const int height = source->GetHeight();
  const int x0 = sampling::Floor(x);
  const int y0 = sampling::Floor(y);
  if (x0 + 1 < 0 || x0 >= width || y0 + 1 < 0 || y0 >= height) return;
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  const int xa = std::clamp(x0, 0, width - 1);
  const int xb = std::clamp(x0 + 1, 0, width - 1);
  const uint8_t* top = source->GetRow(std::clamp(y0, 0, height - 1));
  const uint8_t* bottom = source->GetRow(std::clamp(y0 + 1, 0, height - 1));
  sampling::BlendPixel(top + 3 * xa, top + 3 * xb, bottom + 3 * xa, bottom + 3 * xb, u, v, pixel);
}

uint8_t SampleAlphaBilinear0(const CPicture* source, float x, float y) {
  x = sampling::KeepNear(x);
  y = sampling::KeepNear(y);
  const int width = source->GetWidth();
  const int height = source->GetHeight();
  const int x0 = sampling::Floor(x);
  const int y0 = sampling::Floor(y);
  auto at = [&](int px, int py) -> int {
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    return AlphaOrOpaque(source, px, py);
  };
  return sampling::Blend(at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1), x - static_cast<float>(x0),
                         y - static_cast<float>(y0));
}

void DisplaceMargins(const DisplaceSettings& settings, DisplaceKind kind, int* mx, int* my) {
  *mx = *my = 0;
  if (!settings.resize) return;
  *mx = std::abs(settings.xAmplitude);
  *my = kind == kWave ? std::abs(settings.yAmplitude) : *mx;
}

bool DisplaceSize(const DisplaceSettings& settings, DisplaceKind kind, int width, int height, int* resultWidth,
                  int* resultHeight) {
  int mx = 0, my = 0;
  DisplaceMargins(settings, kind, &mx, &my);
  const int64_t w = width + 2 * static_cast<int64_t>(mx);
  const int64_t h = height + 2 * static_cast<int64_t>(my);
  if (w >= kMaxPictureSide || h >= kMaxPictureSide) return false;
  *resultWidth = static_cast<int>(w);
  *resultHeight = static_cast<int>(h);
  return true;
}

CDisplacement::CDisplacement(const CPicture* source, const DisplaceSettings& settings, DisplaceKind kind)
    : source_(source), settings_(settings), kind_(kind), sourceWidth_(source->GetWidth()),
      sourceHeight_(source->GetHeight()) {
  DisplaceMargins(settings, kind, &mx_, &my_);
  if (!DisplaceSize(settings, kind, sourceWidth_, sourceHeight_, &width_, &height_)) width_ = height_ = 0;
  if (sourceHeight_ > 0) xFactor_ = static_cast<float>(360 * settings.xFrequency) / static_cast<float>(sourceHeight_);
  if (sourceWidth_ > 0) yFactor_ = static_cast<float>(360 * settings.yFrequency) / static_cast<float>(sourceWidth_);
}

void CDisplacement::Displaced(int sx, int sy, float* x, float* y) const {
  if (kind_ == kWave) {
    *x = static_cast<float>(sx) -
         static_cast<float>(settings_.xAmplitude) *
             std::sin(kWaveRadians * static_cast<float>(sy + settings_.yOffset) * xFactor_);
    *y = static_cast<float>(sy) -
         static_cast<float>(settings_.yAmplitude) *
             std::sin(kWaveRadians * static_cast<float>(sx + settings_.xOffset) * yFactor_);
    return;
  }
  const int u = sx - sourceWidth_ / 2;
  const int v = sy - sourceHeight_ / 2;
  const double r = std::sqrt(static_cast<double>(static_cast<int64_t>(u) * u + static_cast<int64_t>(v) * v));
  const double shift =
      settings_.xAmplitude * std::cos(kRippleRadians * (settings_.xFrequency * r + settings_.xOffset));
  *x = static_cast<float>(sx + shift);
  *y = static_cast<float>(sy + shift);
}

void CDisplacement::Pixel(int x, int y, uint8_t* pixel, uint8_t* alpha) const {
  const int sx = x - mx_;
  const int sy = y - my_;
  float dx = 0, dy = 0;
  if (settings_.rgb || settings_.alpha) Displaced(sx, sy, &dx, &dy);
  if (settings_.rgb) {
    SampleClampedBilinear(source_, dx, dy, pixel);
  } else {
    const int cx = std::clamp(sx, 0, sourceWidth_ - 1);
    const int cy = std::clamp(sy, 0, sourceHeight_ - 1);
    std::memcpy(pixel, source_->GetRow(cy) + 3 * static_cast<size_t>(cx), 3);
  }
  if (settings_.alpha) {
    *alpha = SampleAlphaBilinear0(source_, dx, dy);
  } else {
    const bool inside = sx >= 0 && sy >= 0 && sx < sourceWidth_ && sy < sourceHeight_;
    *alpha = inside ? AlphaOrOpaque(source_, sx, sy) : 0;
  }
}

void CDisplacement::Row(int y, uint8_t* pixels, uint8_t* alpha) const {
  for (int x = 0; x < width_; ++x) Pixel(x, y, pixels + 3 * static_cast<size_t>(x), alpha + x);
}

OvcResult DisplacePicture(const CPicture* source, CPicture* result, const DisplaceSettings& settings, DisplaceKind kind,
                          const ProgressOps* progress) {
  if (source == nullptr || result == nullptr || !source->HasPixels()) return OvcResult::kNoMemory;
  const CDisplacement displacement(source, settings, kind);
  if (displacement.Width() == 0) return OvcResult::kTooLarge;
  if (!MakeBlankResult(result, displacement.Width(), displacement.Height())) return OvcResult::kNoMemory;
  ReportRange(progress, 0, displacement.Height());
  for (int y = 0; y < displacement.Height(); ++y) {
    if (y % 10 == 0 && ReportStep(progress, y) == 0) return OvcResult::kCancelled;
    displacement.Row(y, result->GetRow(y), result->GetAlphaRow(y));
  }
  return OvcResult::kDone;
}
