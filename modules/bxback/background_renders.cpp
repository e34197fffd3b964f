/*
 * Fills pictures with noise, a checkerboard, a two-colour gradient or a four-corner gradient, and
 * copies one picture's colour rows into another. The caller supplies a created picture, except for
 * the thumbnail, which is created here. Most generators write three bytes per pixel in blue,
 * green, red order straight into the rows; the checkerboard and the two-colour gradient go through
 * the fill engine. The gradient also sets the engine's shared fill state and colours before it
 * paints.
 */
#include "modules/bxback/background_renders.h"

#include <algorithm>
#include <cstring>

#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "picture/picture.h"
#include "picture/picture_painters.h"

namespace {

// Both the table and each of its callbacks may be null, so every helper tests the two before
// calling.
void SetRange(const ProgressOps* progress, int last) {
  if (progress && progress->SetRange) progress->SetRange(0, last);
}

// Reports rows 0, 10, 20 and so on; a picture of 95 rows gets its last step at 90.
void StepEvery10(const ProgressOps* progress, int y) {
  if (progress && progress->Step && y % 10 == 0) progress->Step(y);
}

void ShowText(const ProgressOps* progress, const char* text) {
  if (progress && progress->Text) progress->Text(text, "Brelix Background");
}

}  // namespace

void RenderRandom(CPicture* picture, const RandomSettings& settings, const ProgressOps* progress) {
  CClassicRandom random(static_cast<uint32_t>(settings.seed));
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  // Alpha noise needs both the setting and an alpha plane; otherwise no alpha values are drawn
  // from the generator.
  const bool alpha = settings.alpha && picture->HasAlpha();
  SetRange(progress, height);
  for (int y = 0; y < height; ++y) {
    StepEvery10(progress, y);
    uint8_t* pixel = picture->GetRow(y);
    uint8_t* alphaRow = alpha ? picture->GetAlphaRow(y) : nullptr;
    for (int x = 0; x < width; ++x, pixel += 3) {
      if (settings.gray) {
        // Only the low byte of the 0..32767 value is kept: seed 100 gives 365 first, stored as
        // 109.
        const auto value = static_cast<uint8_t>(random.Next());
        pixel[0] = pixel[1] = pixel[2] = value;
      } else {
        // Values are drawn in the order red, green, blue, alpha, and a channel that is off draws
        // none. Turning one off therefore shifts the sequence for the others, while its own bytes
        // keep what the picture held.
        if (settings.red) pixel[2] = static_cast<uint8_t>(random.Next());
        if (settings.green) pixel[1] = static_cast<uint8_t>(random.Next());
        if (settings.blue) pixel[0] = static_cast<uint8_t>(random.Next());
      }
      if (alphaRow) alphaRow[x] = static_cast<uint8_t>(random.Next());
    }
  }
}

void RenderCheckerboard(CPicture* picture, const CheckerboardSettings& settings, const ProgressOps* progress) {
  ShowText(progress, "Generating checkerboard picture...");
  SetRange(progress, settings.height);
  // A bloc size of 0 would keep the loops below from advancing, so it is raised to 1.
  const int blocWidth = std::max(1, settings.blocWidth);
  const int blocHeight = std::max(1, settings.blocHeight);
  bool rowStartsWith1 = true;
  for (int y = 0; y < settings.height; y += blocHeight) {
    if (progress && progress->Step) progress->Step(y);
    bool use1 = rowStartsWith1;
    for (int x = 0; x < settings.width; x += blocWidth) {
      // The last cell may reach past the edge: a width of 100 with blocs of 32 gives a cell from
      // 96 to 128.
      FillPictureSolidRect(picture, x, y, x + blocWidth, y + blocHeight, use1 ? settings.color1 : settings.color0);
      use1 = !use1;
    }
    // The start colour flips per row on its own, since use1 ends a row in a state that depends on
    // the number of columns.
    rowStartsWith1 = !rowStartsWith1;
  }
}

// Passes its settings through globals, which keep these values after the return.
void RenderGradient(CPicture* picture, const GradientSettings& settings) {
  TheFillState.fillType = settings.fillType;
  TheFillState.angle = settings.angle;
  TheFillState.swap = settings.invert;
  TheFillState.extrapolations = settings.extrapolation;
  // The engine paints with the displayed colour pair: this module's copy of it carries the two colours.
  std::memcpy(DisplayedColors.foreground, settings.color1, 3);
  std::memcpy(DisplayedColors.background, settings.color2, 3);
  FillWholePicture(picture, 0, 0);
}

void BlendColors(const uint8_t* a, const uint8_t* b, int step, int steps, uint8_t* out) {
  for (int c = 0; c < 3; ++c) {
    // The steps value must not be 0. From 0 to 255 at step 3 of 4 this gives 191.25, stored as
    // 191.
    const double value = a[c] + (static_cast<double>(b[c]) - a[c]) * step / steps;
    out[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
  }
}

// Blends the corners in both orders, edges left to right and top to bottom, and averages the two
// results, which differ only by truncation.
void CornerGradientPixel(const SquareCorners& corners, int x, int y, int width, int height, uint8_t* out) {
  const auto& c = corners.color;
  uint8_t top[3], bottom[3], left[3], right[3], across[3], down[3];
  BlendColors(c[0], c[1], x, width, top);
  BlendColors(c[3], c[2], x, width, bottom);
  BlendColors(c[0], c[3], y, height, left);
  BlendColors(c[1], c[2], y, height, right);
  BlendColors(left, right, x, width, across);
  BlendColors(top, bottom, y, height, down);
  for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>((across[i] + down[i]) / 2);
}

void RenderSquareGradient(CPicture* picture, const SquareCorners& corners, const ProgressOps* progress) {
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  ShowText(progress, "Generating square gradient...");
  SetRange(progress, height);
  for (int y = 0; y < height; ++y) {
    StepEvery10(progress, y);
    uint8_t* pixel = picture->GetRow(y);
    for (int x = 0; x < width; ++x, pixel += 3) CornerGradientPixel(corners, x, y, width, height, pixel);
  }
}

int MakeSquareThumbnail(CPicture* thumbnail, const SquareCorners& corners) {
  if (!thumbnail->Create(16, 16)) return 0;
  const uint8_t black[3] = {0, 0, 0};
  FillPictureSolidRect(thumbnail, 0, 0, 16, 16, black);
  for (int u = 1; u <= 14; ++u) {
    uint8_t* row = thumbnail->GetRow(u);
    // Counting 1..14 of 14 lets the last pixel reach the full right or bottom colour, which a
    // 0-based loop over the width stops short of.
    for (int i = 1; i <= 14; ++i) CornerGradientPixel(corners, i, u, 14, 14, row + i * 3);
  }
  return 1;
}

int CopyClipboardPicture(CPicture* target, const CPicture& source, const ProgressOps* progress) {
  const int width = source.GetWidth();
  const int height = source.GetHeight();
  if (width == 0 || height == 0 || !source.HasPixels()) return 0;
  // The copy uses the source's size for both pictures, so a target of another size is refused
  // before a row is touched.
  if (target->GetWidth() != width || target->GetHeight() != height) return 0;
  SetRange(progress, height);
  for (int y = 0; y < height; ++y) {
    StepEvery10(progress, y);
    std::memcpy(target->GetRow(y), source.GetRow(y), static_cast<size_t>(width) * 3);
  }
  return 1;
}
