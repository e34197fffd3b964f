// The pixel rules of the composition filters. Each works on a picture with an alpha plane (a picture
// without one counts as opaque) and never shows anything: the entries report the outcomes.
#pragma once

#include <cstdint>
#include <vector>

#include "include/progress_ops.h"
#include "modules/ovc/ovc_sampling.h"

class CPicture;
class CSprite;

enum class OvcResult {
  kDone,
  kTooLarge,   // a side of the result would be 32000 or more
  kNoMemory,
  kCancelled,  // a progress step asked to stop
};

// Box blur that grows the picture by H columns on the left and right and V rows at the top and bottom,
// so the edges fade into transparency: the result's alpha is the window's mean alpha (cells off the
// source counted as 0), its colours the mean of the window's cells that are not fully transparent.
// Negative amounts count as 0.
OvcResult BlurPicture(const CPicture* source, CPicture* result, int horizontal, int vertical,
                      const ProgressOps* progress);

// Tints the picture in place toward the colour (blue, green, red): transparency 0 paints the colour,
// 100 or more leaves the picture. Alpha is not touched. Progress steps are not answered.
void TintPicture(CPicture* picture, const uint8_t* bgr, int transparency, const ProgressOps* progress);

// Every alpha byte of the picture scaled to (100 - amount) percent; the picture gets an opaque plane
// first when it has none. Colours are not touched.
int ApplyTransparency(CPicture* picture, int amount, const ProgressOps* progress);

struct DropShadowSettings {
  int angle = 325;
  int distance = 10;
  int shadow = 10;
  int transparency = 100;  // opacity of the shadow in percent
  uint8_t color[3] = {0, 0, 0};  // blue, green, red
};
// The sprite with its soft shadow underneath, as a new picture with alpha (the sprite is not changed).
OvcResult DropShadowPicture(const CSprite* sprite, const DropShadowSettings& settings, CPicture* result,
                            const ProgressOps* progress);

enum DisplaceKind { kWave = 0, kRipple = 1 };
struct DisplaceSettings {
  int xAmplitude = 5;
  int yAmplitude = 5;
  int xFrequency = 1;
  int yFrequency = 1;
  int xOffset = 0;
  int yOffset = 0;
  int rgb = 1;
  int alpha = 1;
  int resize = 1;
};
// The margins the picture grows by on each side (0 without resizing).
void DisplaceMargins(const DisplaceSettings& settings, DisplaceKind kind, int* mx, int* my);
// The result's size for a source of that size; false when a side would be 32000 or more.
bool DisplaceSize(const DisplaceSettings& settings, DisplaceKind kind, int width, int height, int* resultWidth,
                  int* resultHeight);

// The displacement of one source picture into outputs of the grown size, pixel by pixel or row by row.
class CDisplacement {
 public:
  CDisplacement(const CPicture* source, const DisplaceSettings& settings, DisplaceKind kind);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // One output pixel: colour into `pixel` (left as it is when nothing of the source is near) and alpha.
  void Pixel(int x, int y, uint8_t* pixel, uint8_t* alpha) const;
  void Row(int y, uint8_t* pixels, uint8_t* alpha) const;

 private:
  // The displaced source point of the output pixel (x, y); the wave's shifts come from the tables.
  void Displaced(int x, int y, float* dx, float* dy) const;

  SourcePlanes planes_;
  DisplaceSettings settings_;
  DisplaceKind kind_;
  int mx_ = 0, my_ = 0;
  int width_ = 0, height_ = 0;
  int sourceWidth_, sourceHeight_;
  // Wave: the horizontal shift of each output row and the vertical shift of each output column.
  std::vector<float> rowShift_, columnShift_;
};

// Wave (kind 0) or ripple (kind 1) of the source into the result, grown by the amplitudes when asked.
OvcResult DisplacePicture(const CPicture* source, CPicture* result, const DisplaceSettings& settings, DisplaceKind kind,
                          const ProgressOps* progress);

// Horizontal then vertical shear by the angles in degrees (90 shears nothing), grown to hold the
// sheared content; new areas are transparent black.
OvcResult SkewPicture(const CPicture* source, CPicture* result, int horizontalAngle, int verticalAngle,
                      const ProgressOps* progress);
