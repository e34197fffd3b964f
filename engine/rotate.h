// Rotation of a picture, or of its selected part, by a whole number of degrees about a centre, in place and
// keeping the picture's size.
#pragma once

#include <cstdint>
#include <functional>

#include "include/progress_ops.h"
#include "picture/picture_sampling.h"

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

// 1 done; 0 when the step callback asked to stop (rows done so far stay turned) or, the picture untouched,
// when out of memory. Unselected pixels of the mask and the alpha plane are left alone. `beforeChange`, when
// given, runs once the rotation has the memory it needs, just before the picture changes: an undo snapshot
// taken there is taken only for a rotation that happens.
int RotatePicture(CPicture* picture, const RotateSettings& settings, const CSelection* mask,
                  const ProgressOps* progress, const std::function<void()>& beforeChange = {});
