// The fill engine: paints a rectangle of a 24-bit picture, optionally through a selection mask, with one
// solid colour or one of seventeen gradients between two colours.
#pragma once

#include <cstdint>

class CPicture;
class CSelection;

enum FillType : int32_t {
  kFillSolid = 0,
  kFillHorizontal = 1,
  kFillVertical = 2,
  kFillCircular = 3,
  kFillHorizontalCylinder = 4,
  kFillVerticalCylinder = 5,
  kFillCustomCircular = 6,
  kFillCustomHorizontalCylinder = 7,
  kFillCustomVerticalCylinder = 8,
  kFillRectangle = 9,
  kFillLinear = 10,
  kFillCylinder = 11,
  kFillLeftTopCorner = 12,
  kFillLeftBottomCorner = 13,
  kFillRightTopCorner = 14,
  kFillRightBottomCorner = 15,
  kFillRadial = 16,
  kFillSpiral = 17,
};
inline constexpr int kFillTypeCount = 18;

// The names the Fill Options window lists, by fill type.
extern const char* const kFillTypeNames[kFillTypeCount];

// The engine's settings and working state, shared by all fills. The Fill Options window writes the fill
// type, swap, extrapolations and angle; each fill sets the rest.
struct FillState {
  CPicture* target = nullptr;
  CSelection* mask = nullptr;  // only pixels whose mask byte is non-zero are painted
  int32_t fillType = kFillSolid;
  int32_t swap = 0;            // exchanges colours A and B
  int32_t extrapolations = 0;  // smooth steps for the free-angle linear and cylinder gradients
  int32_t angle = 0;           // degrees, for the free-angle, radial and spiral gradients
  int32_t referenceX = 0, referenceY = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  uint8_t colorA[3] = {0, 0, 0};                     // blue, green, red
  uint8_t colorB[3] = {0, 0, 0};
};
extern FillState TheFillState;

// Fills with the current fill type. Without a mask and with x >= 0 the region is grown by the magic wand
// from (x, y) with the tolerance option. left = -1 takes the mask's box (or, with no mask at all, the
// rectangle already in the state). Afterwards the state's rectangle is the one that was filled.
void FillPicture(CPicture* picture, int x, int y, CSelection* mask, int left, int top, int right, int bottom);
// Fills the rectangle without mask or magic wand; (x, y) is the reference point.
void FillPictureRect(CPicture* picture, int x, int y, int left, int top, int right, int bottom);
// Fills the whole picture; (x, y) is the reference point.
void FillWholePicture(CPicture* picture, int x, int y);

// Rounds to the nearest integer with halves up for non-negative values; negative values truncate.
int RoundFloat(double value);
// The angle in (-pi, pi] of a unit vector given by its cosine and sine.
double AcosSigned(double cosine, double sine);
