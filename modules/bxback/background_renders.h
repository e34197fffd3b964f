// The pixel rules of the background generators, apart from their dialogs and the host call: each works
// on a picture the caller has already created.
#pragma once

#include <cstdint>

#include "include/progress_ops.h"

class CPicture;

// The classic linear congruential generator: one seed gives the same sequence on every machine.
class CClassicRandom {
 public:
  explicit CClassicRandom(uint32_t seed) : state_(seed) {}
  // The next value, 0..32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

struct RandomSettings {
  int32_t width = 640;
  int32_t height = 480;
  int32_t seed = 100;
  int32_t gray = 0;
  int32_t red = 1;
  int32_t green = 1;
  int32_t blue = 1;
  int32_t alpha = 0;
};

struct GradientSettings {
  int32_t width = 640;
  int32_t height = 480;
  uint8_t color1[3] = {0, 0, 0};  // blue, green, red
  uint8_t color2[3] = {255, 255, 255};
  int32_t fillType = 0;
  int32_t invert = 0;
  int32_t extrapolation = 1;
  int32_t angle = 45;
};

struct CheckerboardSettings {
  int32_t width = 640;
  int32_t height = 480;
  int32_t blocWidth = 32;
  int32_t blocHeight = 32;
  uint8_t color0[3] = {0, 0, 0};  // blue, green, red
  uint8_t color1[3] = {255, 255, 255};
};

// Corners clockwise from the top left, blue, green, red each.
struct SquareCorners {
  uint8_t color[4][3];
};

// The progress table of the call, or null for none; the step results are not looked at.
void RenderRandom(CPicture* picture, const RandomSettings& settings, const ProgressOps* progress);
void RenderCheckerboard(CPicture* picture, const CheckerboardSettings& settings, const ProgressOps* progress);
void RenderGradient(CPicture* picture, const GradientSettings& settings);

// out = a + (b - a) x step / steps per channel, in floating point, truncated, limited to 0..255.
void BlendColors(const uint8_t* a, const uint8_t* b, int step, int steps, uint8_t* out);
void CornerGradientPixel(const SquareCorners& corners, int x, int y, int width, int height, uint8_t* out);
// Every pixel by CornerGradientPixel with the picture's own size.
void RenderSquareGradient(CPicture* picture, const SquareCorners& corners, const ProgressOps* progress);
// The 16 x 16 list thumbnail: black with the 14 x 14 rule inside, a one-pixel black border left.
int MakeSquareThumbnail(CPicture* thumbnail, const SquareCorners& corners);

// Copies the colour rows of the source into the same-sized target (the alpha plane is left); 0 when the
// source is empty or the sizes differ.
int CopyClipboardPicture(CPicture* target, const CPicture& source, const ProgressOps* progress);
