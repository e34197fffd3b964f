// The four brushes that move pixels instead of recolouring them: Twirl, Bulge, Pinch and Ripple. Each dab
// reads a fresh copy of the dab rectangle and blends in, through the mask, the colour of the source point
// each pixel shows.
#pragma once

#include <cstdint>

class CPicture;

// The library-wide distortion parameters.
struct DistortionParameters {
  int twirlAngle = 45;  // degrees
  int rippleAmplitude = 20;  // pixels
  int rippleFrequency = 10;  // degrees per pixel
  int rippleOffset = 0;      // degrees
  float bulgeRoundFactor = 1.0f;
  float pinchRoundFactor = 0.5f;

  // Resets the parameter of one brush to its default.
  void ResetBrush(uint32_t brushId);
  // Reads all six from the library's settings, brought into the ranges of the options dialog.
  void Read();
  void Write() const;
};
DistortionParameters& Distortion();

bool IsDistortionBrush(uint32_t brushId);

// One dab at (x, y) of the target; the right button turns the Twirl the other way.
void StampDistortion(CPicture* target, int x, int y, uint32_t brushId, bool rightButton);

// The Bulge and Pinch source lookup of pixel (x, y) of the source copy, whose dab spans
// left..right x top..bottom; `own` is the pixel's own colour.
void SphereDab(const CPicture* source, int x, int y, const uint8_t* own, uint8_t* out, int left, int top, int right,
               int bottom, float roundFactor);
