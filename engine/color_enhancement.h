// Colour enhancement: brightness, contrast, channel gains and an HSV stage, applied per pixel.
#pragma once

#include <cstdint>

class CPicture;
class CSelection;

// Percentages (-100..100) and the three apply-to flags, as the Colors Enhancement dialog fills them.
struct ColorsEnhancementParams {
  int brightness = 0;
  int contrast = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
  int hue = 0;
  int saturation = 0;
  int value = 0;
  int applyRed = 1;
  int applyGreen = 1;
  int applyBlue = 1;

  bool operator==(const ColorsEnhancementParams&) const = default;
};

// The single-precision factors derived from the parameters.
struct ColorsEnhancementFactors {
  float brightness = 0, contrast = 0, red = 0, green = 0, blue = 0, hue = 0, saturation = 0, value = 0;
  int applyRed = 1, applyGreen = 1, applyBlue = 1;
  bool hsv = false;

  static ColorsEnhancementFactors From(const ColorsEnhancementParams& params);
};

// How the HSV stage scales blue by the value: the preview divides exactly, the applied command multiplies
// by 0.01, so the two may differ by one level.
enum class BlueValueScaling { ExactDivision, Hundredth };

// The colour transform of one pixel (bytes blue, green, red).
void EnhanceColor(const ColorsEnhancementFactors& factors, BlueValueScaling scaling, const uint8_t* source,
                  uint8_t* destination);

// Applies the transform in place to every selected pixel (every pixel without a selection).
void EnhanceColors(CPicture* picture, const ColorsEnhancementParams& params, const CSelection* mask);

// Scales a pixel (blue, green, red, in place) so that its mean becomes `level`, keeping hue and saturation.
void SetPixelBrightness(uint8_t* pixel, int level);

// trunc(from + step x (to - from) / steps) in double precision.
int Interpolate(int from, int to, int step, int steps);
