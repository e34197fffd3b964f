// Rotation of a picture, or of its selected part, by a whole number of degrees about a centre, in place and
// keeping the picture's size; and the bilinear samplers that sprite turns share.
#pragma once

#include <cstdint>

#include "include/progress_ops.h"

class CPicture;
class CSelection;

struct RotateSettings {
  int angle = 0;    // degrees, any value; positive turns counter-clockwise on the screen
  int centerX = 0;  // picture coordinates
  int centerY = 0;
  int smooth = 0;   // nonzero: bilinear interpolation, else the nearest pixel
  int repeat = 0;   // nonzero: points outside the picture wrap around, else they take the background
  uint8_t background[3] = {0, 0, 0};  // blue, green, red
};

// Cosine and sine of an angle folded into 0..359: exact for the quarter turns, otherwise of the angle times
// 3.1415 / 180.
struct RotationCoefficients {
  double cosine;
  double sine;
};
RotationCoefficients AngleCoefficients(int angle);

// 1 done; 0 when the step callback asked to stop (rows done so far stay turned). Unselected pixels of the
// mask and the alpha plane are left alone.
int RotatePicture(CPicture* picture, const RotateSettings& settings, const CSelection* mask,
                  const ProgressOps* progress);
// Interpolated colour (blue, green, red) at (x, y); neighbours outside the picture take the fill colour.
void SampleBilinear(const CPicture* picture, float x, float y, const uint8_t* fill, uint8_t* destination);
// The same on the alpha plane; every neighbour takes the fill value when there is no plane.
void SampleAlphaBilinear(const CPicture* picture, float x, float y, uint8_t fill, uint8_t* destination);
// value modulo size, in 0..size - 1.
int WrapIndex(int value, int size);
