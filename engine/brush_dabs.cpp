/*
 * Shapes and applies two kinds of brush. The paint brush draws an ellipse on the shared scratch
 * surface and turns it into an alpha plane, which can then be used to colour its pixels. The
 * pattern brush keeps a resized copy of a picture, stamps it on the message's target, and places
 * stamps along segments by the distance from the last dab. Its procedure sends host messages to
 * one process-wide brush, so the stroke position lasts from one message to the next, and a
 * begin-stroke message has to come before a new stroke's first segment.
 */
#include "engine/brush_dabs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/line_walker.h"
#include "engine/paint_host.h"
#include "engine/pixel_ops.h"
#include "picture/resample.h"
#include "engine/scratch_surface.h"
#include "picture/options.h"
#include "picture/progress.h"
#include "picture/selection.h"

CPaintBrush::CPaintBrush() {
  Create(16, 16);
  CreateAlpha();
}

int CPaintBrush::SetShape(int width, int height, int fuzzinessPercent, int transparencyPercent) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  // At an unchanged size the planes are reused: RenderShape rewrites every alpha byte, while the
  // colours stay as they were until Colorize is called.
  if (width != GetWidth() || height != GetHeight() || !HasAlpha()) {
    // The new size is made whole, alpha and all, before the brush lets its old one go.
    CPicture resized;
    if (resized.Create(width, height) == 0 || resized.CreateAlpha() == 0) return 0;
    Swap(resized);
    allocatedWidth_ = static_cast<uint32_t>(width);
    allocatedHeight_ = static_cast<uint32_t>(height);
  }
  fuzziness_ = static_cast<float>(fuzzinessPercent) * 0.01f;
  opacity_ = static_cast<float>(100 - transparencyPercent) * 0.01f;
  hardEdge_ = fuzziness_ == 0.0f ? 1 : 0;
  RenderShape();
  return 1;
}

// The alpha is rendered anew from the other brush's settings, not copied, so bytes written
// directly into its alpha plane do not carry over.
void CPaintBrush::CopyShape(const CPaintBrush& other) {
  SetShape(other.GetWidth(), other.GetHeight(), static_cast<int>(other.fuzziness_ * 100.0f),
           static_cast<int>(100.0f - other.opacity_ * 100.0f));
}

void CPaintBrush::Colorize(const uint8_t* foreground, const uint8_t* background) {
  if (!HasAlpha()) return;
  for (int y = 0; y < GetHeight(); ++y) {
    uint8_t* pixel = GetRow(y);
    const uint8_t* alpha = GetAlphaRow(y);
    for (int x = 0; x < GetWidth(); ++x, pixel += 3) {
      const int a = alpha[x];
      // The two ends are copied exactly because the shift below divides by 256: with alpha 255,
      // foreground 255 and background 0 it would give 254.
      if (a == 0 || a == 255) {
        std::memcpy(pixel, a == 0 ? background : foreground, 3);
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const int value = background[c] + (((foreground[c] - background[c]) * a) >> 8);
        pixel[c] = static_cast<uint8_t>(std::min(value, 255));
      }
    }
  }
}

// The alpha of the ellipse: 255 within the inner radius (1 - fuzziness) x half the width, falling linearly
// to 0 at the rim, or 255 everywhere inside with a hard edge; scaled by the opacity.
void CPaintBrush::RenderShape() {
  const int width = GetWidth(), height = GetHeight();
  const int r = width / 2;
  const double inner = (1.0 - static_cast<double>(fuzziness_)) * r;
  // For width 16 and fuzziness 0.5, r is 8, inner 4 and slope 63.75, so distance 7 gives 255 - 3 x
  // 63.75 = 63.75, stored as 63. With a hard edge, or at width 1 where r is 0, the divisor is 0
  // and the slope infinite; the hard edge never reads it, and the centre pixel takes the inner
  // branch.
  const double slope = 255.0 / (r - inner);
  const int cx = width / 2, cy = height / 2;
  DrawScratchShape(width, height, 0xFFFFFF, 0);
  const CScratchSurface& scratch = GetScratchSurface();

  // From 3 x 3 up only the top left quarter, middle included, is computed and written to all four
  // corners. At width 16, x = 7 writes columns 7 and 8, then x = 8 overwrites both, so the loops
  // must run upwards for the middle's own value to win.
  const bool mirror = width >= 3 && height >= 3;
  const int lastX = mirror ? width / 2 : width - 1;
  const int lastY = mirror ? height / 2 : height - 1;
  for (int y = 0; y <= lastY; ++y) {
    for (int x = 0; x <= lastX; ++x) {
      double v;
      if (scratch.GetPixel(x, y) == 0) {
        v = 0.0;
      } else if (hardEdge_) {
        v = 255.0;
      } else {
        const double d = std::sqrt(static_cast<double>((x - cx) * (x - cx) + (cy - y) * (cy - y)));
        v = d <= inner ? 255.0 : 255.0 - (d - inner) * slope;
      }
      const double weighted = static_cast<double>(opacity_) * v;
      // The negated test also catches NaN, which opacity 0 times an infinite value gives. Negative
      // values, from pixels farther out than r in a tall brush, become 0 too.
      const uint8_t alpha = !(weighted >= 0.0) ? 0 : weighted > 255.0 ? 255 : static_cast<uint8_t>(weighted);
      GetAlphaRow(y)[x] = alpha;
      if (mirror) {
        GetAlphaRow(y)[width - 1 - x] = alpha;
        GetAlphaRow(height - 1 - y)[x] = alpha;
        GetAlphaRow(height - 1 - y)[width - 1 - x] = alpha;
      }
    }
  }
}

CPaintBrush& GetCurrentPaintBrush() {
  static CPaintBrush brush;
  return brush;
}

int CPatternBrush::SetPattern(const CPicture* picture, int width, int height, int spacing, int transparency) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  // Both copies are complete before any member changes, so a failure leaves the old brush in use,
  // and the picture passed in may even be this brush's own pattern.
  auto brush = std::make_unique<CPicture>();
  auto pattern = std::make_unique<CPicture>();
  if (brush->Copy(picture) == 0 || pattern->Copy(picture) == 0) return 0;
  if (ResizePictureWithAlpha(brush.get(), width, height, &SilentProgressOps) == 0) return 0;
  if (transparency > 0) ScaleAlpha(brush.get(), transparency, &SilentProgressOps);
  brush_ = std::move(brush);
  pattern_ = std::move(pattern);
  width_ = width;
  height_ = height;
  spacing_ = spacing;
  transparency_ = transparency;
  return 1;
}

void CPatternBrush::Stamp(BrushMessage* message) {
  if (!brush_) {
    ShowCornucopia(1);
    return;
  }
  CPicture* target = message->target;
  if (target == nullptr || !target->HasPixels()) return;
  // These stay unclipped, since the offsets into the brush picture are taken from them: with left
  // at -1 each row starts at the brush's second column. Right and bottom are exclusive.
  const int left = message->x - width_ / 2;
  const int top = message->y - height_ / 2;
  const int right =
      std::min(left + std::min(width_, static_cast<int>(brush_->GetWidth())), static_cast<int>(target->GetWidth()));
  const int bottom =
      std::min(top + std::min(height_, static_cast<int>(brush_->GetHeight())), static_cast<int>(target->GetHeight()));
  const int clippedLeft = std::max(left, 0), clippedTop = std::max(top, 0);
  const CSelection* selection = message->selection;
  const bool grey = message->channelAlpha != 0;
  // In the byte order of a pixel: blue, green, red.
  const bool channels[3] = {message->channelBlue != 0, message->channelGreen != 0, message->channelRed != 0};

  for (int y = clippedTop; y < bottom; ++y) {
    const uint8_t* source = brush_->GetRow(y - top) + 3 * static_cast<size_t>(clippedLeft - left);
    const uint8_t* coverage = brush_->HasAlpha() ? brush_->GetAlphaRow(y - top) + (clippedLeft - left) : nullptr;
    uint8_t* pixel = target->GetRow(y) + 3 * static_cast<size_t>(clippedLeft);
    for (int x = clippedLeft; x < right; ++x, source += 3, pixel += 3) {
      if (selection != nullptr && selection->IsUnselected(x, y)) {
        // The loop header moves only source and pixel; without this step the coverage would lag
        // behind after each unselected pixel.
        if (coverage) ++coverage;
        continue;
      }
      // A brush without alpha replaces the pixel outright, as coverage 255 does below; neither
      // path looks at the grey or channel switches.
      if (coverage == nullptr) {
        std::memcpy(pixel, source, 3);
        continue;
      }
      const int u = *coverage++;
      if (u == 255) {
        std::memcpy(pixel, source, 3);
        continue;
      }
      // Weights n by u and p by 256 - u, so the sum is never negative: 200 over 50 at u = 128
      // gives (150 x 128 + 12800) >> 8 = 125.
      auto blend = [u](int n, int p) { return std::min(((n - p) * u + 256 * p) >> 8, 255); };
      if (grey) {
        const int mean = (blend(source[0], pixel[0]) + blend(source[1], pixel[1]) + blend(source[2], pixel[2])) / 3;
        std::memset(pixel, std::min(mean, 255), 3);
      } else {
        for (int c = 0; c < 3; ++c)
          if (channels[c]) pixel[c] = static_cast<uint8_t>(blend(source[c], pixel[c]));
      }
    }
  }
  message->left = clippedLeft;
  message->top = clippedTop;
  // A dab wholly off the target gets an empty rectangle instead of one with right below left.
  message->right = std::max(right, clippedLeft);
  message->bottom = std::max(bottom, clippedTop);
}

void CPatternBrush::DrawStroke(BrushMessage* message) {
  // Passed on once, so the window is asked for once per segment and not at every step of the line.
  if (!brush_) {
    Stamp(message);
    return;
  }
  // The start point only serves as the reference for the first distance; it gets a dab of its own
  // only when the spacing is 0 or less.
  if (lastX_ == -1) {
    lastX_ = message->x0;
    lastY_ = message->y0;
  }
  WalkLine(message->x0, message->y0, message->x1, message->y1, true, [&](float x, float y) {
    const double dx = static_cast<double>(x) - lastX_, dy = static_cast<double>(y) - lastY_;
    if (spacing_ <= std::sqrt(dx * dx + dy * dy)) {
      // The reference becomes the truncated point that was stamped. Each dab overwrites the
      // message's point and rectangle, so afterwards they describe the last dab, not the whole
      // segment.
      message->x = static_cast<int>(x);
      message->y = static_cast<int>(y);
      Stamp(message);
      lastX_ = message->x;
      lastY_ = message->y;
    }
  });
}

CPatternBrush& GetPatternBrush() {
  static CPatternBrush brush;
  return brush;
}

namespace {

// The preview background: a checker of the foreground and background colours in cells of the transparency
// checker's size (16 where that size is 0), the foreground at the top left.
void FillPreviewChecker(CPicture* target, const uint8_t* foreground, const uint8_t* background) {
  const OptionsRecord& options = AppliedOptions();
  const int cellWidth = options.PatternWidth > 0 ? options.PatternWidth : 16;
  const int cellHeight = options.PatternHeight > 0 ? options.PatternHeight : 16;
  for (int y = 0; y < target->GetHeight(); ++y) {
    uint8_t* pixel = target->GetRow(y);
    for (int x = 0; x < target->GetWidth(); ++x, pixel += 3)
      std::memcpy(pixel, (x / cellWidth + y / cellHeight) % 2 == 0 ? foreground : background, 3);
  }
}

}  // namespace

int PatternBrushProc(BrushMessage* message) {
  CPatternBrush& brush = GetPatternBrush();
  switch (message->code) {
    case kBrushAdvanced:
      ShowCornucopia(1);
      return 1;
    case kBrushSelected:
      message->widthEnabled = message->heightEnabled = 0;
      message->fuzzinessEnabled = message->transparencyEnabled = 0;
      message->advancedEnabled = 1;
      message->width = brush.GetWidth();
      message->height = brush.GetHeight();
      return 1;
    case kBrushPoint:
      brush.Stamp(message);
      return 1;
    case kBrushSegment:
      brush.DrawStroke(message);
      return 1;
    case kBrushBeginStroke:
      brush.BeginStroke();
      return 1;
    case kBrushPreview:
      // The checker has to be laid down first, because the stamp blends with the pixels already
      // there.
      if (message->target != nullptr && message->target->HasPixels())
        FillPreviewChecker(message->target, message->foreColor, message->backColor);
      brush.Stamp(message);
      return 1;
    default:
      return 0;
  }
}
