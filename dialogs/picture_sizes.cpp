/*
 * Computes picture sizes and positions in integers, then uses them to build canvases and
 * compositions. The clamp at the top is the common base: sides worked out by the ratio, fit and
 * resize functions pass through it, so rounding down to 0 still gives a side of 1. Positions are
 * held as a centre and turned into a top left corner just before copying, and both steps must
 * halve odd sizes the same way. The two builders fill the background first and copy the picture
 * over it, so their order of steps matters.
 */
#include "dialogs/picture_sizes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "picture/picture_painters.h"
#include "picture/resample.h"

int ClampPictureSide(int64_t side) { return static_cast<int>(std::clamp<int64_t>(side, 1, kMaxPictureSide)); }

// Multiplying before dividing loses only the last fraction: 1000 x 750 brought to width 501 gives
// 750 x 501 / 1000 = 375. Without a positive `from` there is no ratio, so the other side is
// returned, clamped.
int KeepRatioSide(int from, int other, int to) {
  if (from <= 0) return ClampPictureSide(other);
  return ClampPictureSide(static_cast<int64_t>(other) * to / from);
}

int SizePercent(int64_t part, int64_t whole) { return whole <= 0 ? 0 : static_cast<int>(part * 100 / whole); }

// The percentage may be negative, and truncation is towards zero: -50 % of 101 is -50. A result
// beyond int is held at the limit instead of wrapping.
int PercentOfSize(int64_t whole, int64_t percent) {
  return static_cast<int>(std::clamp<int64_t>(whole * percent / 100, INT_MIN, INT_MAX));
}

// Below the limit only the lower bound of the clamp can act. Above it the requested size is
// dropped and the ratio is taken from `current`: 640 x 480 asked for 64000 x 48000 gives 32000 x
// 24000.
PictureSize KeptRatioWithin(PictureSize current, int64_t width, int64_t height) {
  if (width <= kMaxPictureSide && height <= kMaxPictureSide) return {ClampPictureSide(width), ClampPictureSide(height)};
  // The longer side limits: it takes the largest side, the other follows it.
  if (current.width >= current.height)
    return {kMaxPictureSide, KeepRatioSide(current.width, current.height, kMaxPictureSide)};
  return {KeepRatioSide(current.height, current.width, kMaxPictureSide), kMaxPictureSide};
}

// Source sides are raised to 1 so that the divisions are defined and the cross-multiplied
// comparison holds. For 300 x 100 in 640 x 480, 640 x 100 is below 480 x 300, so the width limits
// and the height is 100 x 640 / 300 = 213.
PictureSize BestFitSize(PictureSize source, PictureSize box) {
  const int64_t sw = std::max(source.width, 1);
  const int64_t sh = std::max(source.height, 1);
  // Width-limited when box.width / sw <= box.height / sh, compared without rounding.
  if (box.width * sh <= box.height * sw)
    return {ClampPictureSide(box.width), ClampPictureSide(sh * box.width / sw)};
  return {ClampPictureSide(sw * box.height / sh), ClampPictureSide(box.height)};
}

CanvasPoint CanvasAnchorCentre(int code, PictureSize picture, PictureSize canvas) {
  const int column = code % 3;
  const int row = code / 3;
  // At the far side the larger half of an odd size is subtracted, since CanvasPictureCorner later
  // takes off the smaller one. A width of 7 on 20 gives centre 20 - 4 = 16 and corner 16 - 3 = 13,
  // so the picture ends exactly at 20.
  const int x = column == 0 ? picture.width / 2 : column == 1 ? canvas.width / 2 : canvas.width - (picture.width - picture.width / 2);
  const int y = row == 0 ? picture.height / 2 : row == 1 ? canvas.height / 2 : canvas.height - (picture.height - picture.height / 2);
  return {x, y};
}

CanvasPoint CanvasPictureCorner(CanvasPoint centre, PictureSize picture) {
  return {centre.x - picture.width / 2, centre.y - picture.height / 2};
}

// With the ratio kept, only the side named by widthChanged counts; the other argument is replaced
// by the derived side.
ResizeValues ResizeFromPixels(PictureSize current, int width, int height, bool widthChanged, bool keepRatio) {
  int w = ClampPictureSide(width);
  int h = ClampPictureSide(height);
  if (keepRatio) {
    const PictureSize kept = widthChanged
                                 ? KeptRatioWithin(current, w, int64_t{current.height} * w / std::max(current.width, 1))
                                 : KeptRatioWithin(current, int64_t{current.width} * h / std::max(current.height, 1), h);
    w = kept.width;
    h = kept.height;
  }
  // Truncation can make the two differ: 640 x 480 typed to width 333 becomes 333 x 249, which is
  // 52 % and 51 %, and both edits then show 52.
  int pw = SizePercent(w, current.width);
  int ph = SizePercent(h, current.height);
  // With the ratio kept both percentages show the typed side's, as the other side was derived from it.
  if (keepRatio) (widthChanged ? ph : pw) = widthChanged ? pw : ph;
  return {w, h, std::max(pw, 1), std::max(ph, 1)};
}

ResizeValues ResizeFromPercent(PictureSize current, double widthPercent, double heightPercent, bool widthChanged,
                               bool keepRatio) {
  // A percentage that is no number counts as the smallest one; none beyond 1e9 % gives a side that fits.
  const auto held = [](double percent) { return std::isfinite(percent) ? std::clamp(percent, 1.0, 1e9) : 1.0; };
  // Holding the values first keeps the later casts defined: 1e9 fits an int, and 1e9 % of 32000 is
  // 3.2e11, which fits 64 bits.
  double pw = held(widthPercent);
  double ph = held(heightPercent);
  // Side x percent / 100, so whole percentages give exact sides; a fraction is applied as it is typed.
  const auto side = [](int whole, double percent) { return static_cast<int64_t>(whole * percent / 100.0); };
  if (!keepRatio) {
    return {ClampPictureSide(side(current.width, pw)), ClampPictureSide(side(current.height, ph)),
            static_cast<int>(pw), static_cast<int>(ph)};
  }
  // Both sides scale by the typed percentage; the other edit shows its whole part.
  const double percent = widthChanged ? pw : ph;
  // The sides stay unclamped here, because the test below has to see whether either went past the
  // limit.
  const int64_t w = side(current.width, percent);
  const int64_t h = side(current.height, percent);
  const PictureSize kept = KeptRatioWithin(current, w, h);
  // For example, 300 % of 20000 x 10000 asks for 60000 x 30000, is held at 32000 x 16000, and both
  // edits show 160.
  if (w <= kMaxPictureSide && h <= kMaxPictureSide)
    return {kept.width, kept.height, static_cast<int>(percent), static_cast<int>(percent)};
  // Held at the largest size of the picture's ratio: both edits show the percentage of the changed side.
  const int shown = widthChanged ? SizePercent(kept.width, current.width) : SizePercent(kept.height, current.height);
  return {kept.width, kept.height, std::max(shown, 1), std::max(shown, 1)};
}

int BuildCanvas(CPicture* canvas, const CPicture& picture, PictureSize size, CanvasPoint centre,
                const uint8_t* background, bool final) {
  const int w = ClampPictureSide(size.width);
  const int h = ClampPictureSide(size.height);
  // A canvas that already has the right size keeps its pixels and gains an alpha plane only if it
  // lacks one, so repeated builds need no new allocation. Its old content is overwritten below.
  if (canvas->GetWidth() != w || canvas->GetHeight() != h || !canvas->HasPixels()) {
    if (!canvas->Create(w, h) || !canvas->CreateAlpha()) return 0;
  } else if (!canvas->HasAlpha() && !canvas->CreateAlpha()) {
    return 0;
  }
  const int pw = picture.GetWidth();
  const int ph = picture.GetHeight();
  const CanvasPoint corner = CanvasPictureCorner(centre, {pw, ph});
  // When the picture hides the whole canvas the background fill would be painted over entirely, so
  // it is skipped. The sums are 64-bit because a corner may lie near the int limit.
  const bool covered = corner.x <= 0 && corner.y <= 0 && int64_t{corner.x} + pw >= w && int64_t{corner.y} + ph >= h;
  if (!covered) {
    FillPictureSolidRect(canvas, 0, 0, w, h, background);
    // Outside the picture the final build is transparent, while any other build is opaque so that
    // the background counts as visible.
    FillAlphaRect(canvas, 0, 0, w, h, final ? 0 : 255);
  }
  CopyPictureBlock(canvas, corner.x, corner.y, pw, ph, &picture, 0, 0);
  if (picture.HasAlpha()) {
    CopyAlphaBlock(canvas, corner.x, corner.y, pw, ph, &picture, 0, 0);
  } else {
    // The picture's rectangle is cut to the canvas by hand: corner -5 with width 20 fills columns
    // 0 to 14. A picture wholly outside leaves left >= right or top >= bottom, and nothing is
    // filled.
    const int left = std::max(corner.x, 0);
    const int top = std::max(corner.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{corner.x} + pw, w);
    const int64_t bottom = std::min<int64_t>(int64_t{corner.y} + ph, h);
    if (left < right && top < bottom)
      FillAlphaRect(canvas, left, top, static_cast<int>(right), static_cast<int>(bottom), 255);
  }
  return 1;
}

// Pictures are only ever reduced, never enlarged: 400 x 100 in 200 x 200 gives 200 x 50, while 50
// x 50 stays as it is. An area of 0 counts as 1.
PictureSize PreviewSize(PictureSize picture, PictureSize area) {
  const PictureSize box{std::max(area.width, 1), std::max(area.height, 1)};
  if (picture.width <= box.width && picture.height <= box.height)
    return {ClampPictureSide(picture.width), ClampPictureSide(picture.height)};
  return BestFitSize(picture, box);
}

std::unique_ptr<CPicture> BuildComposition(PictureSize size, const uint8_t* background, const CPicture* chosen,
                                           CompositionAspect aspect, int position, const ProgressOps* progress) {
  const int w = ClampPictureSide(size.width);
  const int h = ClampPictureSide(size.height);
  auto composition = std::make_unique<CPicture>();
  if (!composition->Create(w, h)) return nullptr;
  FillPictureSolidRect(composition.get(), 0, 0, w, h, background);
  if (chosen == nullptr || !chosen->HasPixels()) return composition;
  // The resampling changes its picture in place, so it works on a copy and `chosen` stays
  // untouched.
  CPicture placed;
  if (!placed.Copy(chosen)) return nullptr;
  const PictureSize own{placed.GetWidth(), placed.GetHeight()};
  PictureSize target = own;
  if (aspect == CompositionAspect::kStretch) target = {w, h};
  if (aspect == CompositionAspect::kBestFit) target = BestFitSize(own, {w, h});
  if ((target.width != own.width || target.height != own.height) &&
      !ResizePicture(&placed, target.width, target.height, progress))
    return nullptr;
  CanvasPoint corner{0, 0};
  // A stretched picture fills the composition from 0, 0, so the position is ignored. Otherwise a
  // picture larger than the composition gets a negative corner when centred or set to the far
  // side: 150 wide on 100, centred, starts at 50 - 75 = -25.
  if (aspect != CompositionAspect::kStretch) {
    const int column = position % 3;
    const int row = position / 3;
    corner.x = column == 0 ? 0 : column == 1 ? w / 2 - target.width / 2 : w - target.width;
    corner.y = row == 0 ? 0 : row == 1 ? h / 2 - target.height / 2 : h - target.height;
  }
  CopyPictureBlock(composition.get(), corner.x, corner.y, target.width, target.height, &placed, 0, 0);
  return composition;
}
