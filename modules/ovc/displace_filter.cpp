// Wave and Ripple: every output pixel samples the source at a displaced point, bilinearly, with the
// picture optionally grown by the amplitude so that nothing is cut off. Skew shares the samplers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_pixels.h"
#include "picture/progress_report.h"

namespace {

constexpr float kWaveRadians = 0.017452778f;           // 3.1415 / 180 in single precision
constexpr double kRippleRadians = 0.01745277777777778;  // 3.1415 / 180

}  // namespace

// Gives the rows and columns added on each side, or 0 when the picture keeps its size. Ripple
// moves both axes by the x amplitude, so that one value serves as both margins.
void DisplaceMargins(const DisplaceSettings& settings, DisplaceKind kind, int* mx, int* my) {
  *mx = *my = 0;
  if (!settings.resize) return;
  *mx = std::abs(settings.xAmplitude);
  *my = kind == kWave ? std::abs(settings.yAmplitude) : *mx;
}

// The sums are taken in 64 bits so that a huge amplitude cannot wrap round to a small size. A
// source 100 wide with an amplitude of 10 gives 120. On refusal the outputs are left untouched.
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
    : planes_(source), settings_(settings), kind_(kind), sourceWidth_(source->GetWidth()),
      sourceHeight_(source->GetHeight()) {
  DisplaceMargins(settings, kind, &mx_, &my_);
  // A refused size leaves both sides at 0, which DisplacePicture reads as too large.
  if (!DisplaceSize(settings, kind, sourceWidth_, sourceHeight_, &width_, &height_)) {
    width_ = height_ = 0;
    return;
  }
  if (kind != kWave || sourceWidth_ == 0 || sourceHeight_ == 0) return;
  // Each sine depends on the row or the column alone: one per row and one per column.
  const float xFactor = static_cast<float>(360 * settings.xFrequency) / static_cast<float>(sourceHeight_);
  const float yFactor = static_cast<float>(360 * settings.yFrequency) / static_cast<float>(sourceWidth_);
  // The tables are indexed by result position, margins included. The margin is taken off inside
  // the sine, so the wave keeps its phase on the source when the picture grows. The offsets count
  // rows and columns, not degrees.
  rowShift_.resize(height_);
  for (int y = 0; y < height_; ++y)
    rowShift_[y] = static_cast<float>(settings.xAmplitude) *
                   std::sin(kWaveRadians * static_cast<float>(y - my_ + settings.yOffset) * xFactor);
  columnShift_.resize(width_);
  for (int x = 0; x < width_; ++x)
    columnShift_[x] = static_cast<float>(settings.yAmplitude) *
                      std::sin(kWaveRadians * static_cast<float>(x - mx_ + settings.xOffset) * yFactor);
}

// Maps a result pixel to the source point it samples, which may lie outside the source.
void CDisplacement::Displaced(int x, int y, float* dx, float* dy) const {
  const int sx = x - mx_;
  const int sy = y - my_;
  if (kind_ == kWave) {
    *dx = static_cast<float>(sx) - rowShift_[y];
    *dy = static_cast<float>(sy) - columnShift_[x];
    return;
  }
  // Ripple depends on the distance from the centre, with the frequency in degrees per pixel: 4
  // gives a wave every 90 pixels. The same shift goes to both axes, so with offset 0 and amplitude
  // 10 the centre samples 10 to the right and 10 down. The y settings are not used.
  const int u = sx - sourceWidth_ / 2;
  const int v = sy - sourceHeight_ / 2;
  const double r = std::sqrt(static_cast<double>(static_cast<int64_t>(u) * u + static_cast<int64_t>(v) * v));
  const double shift =
      settings_.xAmplitude * std::cos(kRippleRadians * (settings_.xFrequency * r + settings_.xOffset));
  *dx = static_cast<float>(sx + shift);
  *dy = static_cast<float>(sy + shift);
}

// Colour and alpha are displaced independently. A plane that is switched off is taken from the
// undisplaced position, with colour coordinates clamped to the nearest edge pixel in the margins,
// and is passed to SampleAt as null so that it is not overwritten.
void CDisplacement::Pixel(int x, int y, uint8_t* pixel, uint8_t* alpha) const {
  const int sx = x - mx_;
  const int sy = y - my_;
  float dx = 0, dy = 0;
  if (settings_.rgb || settings_.alpha) Displaced(x, y, &dx, &dy);
  if (!settings_.rgb) {
    const int cx = std::clamp(sx, 0, sourceWidth_ - 1);
    const int cy = std::clamp(sy, 0, sourceHeight_ - 1);
    std::memcpy(pixel, planes_.rows[cy] + 3 * static_cast<size_t>(cx), 3);
  }
  if (!settings_.alpha) *alpha = static_cast<uint8_t>(planes_.AlphaAt(sx, sy));
  if (settings_.rgb || settings_.alpha)
    SampleAt(planes_, dx, dy, settings_.rgb ? pixel : nullptr, settings_.alpha ? alpha : nullptr);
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
    // Progress is asked every tenth row, and an answer of 0 stops the work with the rows done so
    // far left in the result.
    if (y % 10 == 0 && ReportStep(progress, y) == 0) return OvcResult::kCancelled;
    displacement.Row(y, result->GetRow(y), result->GetAlphaRow(y));
  }
  return OvcResult::kDone;
}
