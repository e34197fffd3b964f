// The fire brushes: twenty flame stamps built from the brush's flame picture, and dabs that add the painting
// colour in proportion to the flame, saturated red spilling into green and green into blue.
#pragma once

#include <cstdint>

class CPicture;

// Rectangle a dab touched (right and bottom exclusive).
struct FireRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The most the twenty flame planes of a stamp may hold, with the resized copy the largest is drawn from.
inline constexpr uint64_t kMaxFireStampBytes = uint64_t{256} << 20;

// Builds the twenty flame planes unless the brush, size and transparency are those of the last build.
// False, with empty planes that paint nothing, when the planes would need more than kMaxFireStampBytes or
// their memory cannot be had.
bool BuildFireStamps(int width, int height, int transparency, uint32_t brushId);
// One dab near (x, y) with a random jitter; gives the rectangle it touched, cut to the picture.
void StampFire(CPicture* target, int x, int y, const uint8_t* paintColor, FireRect* touched);
// Dabs along the segment; gives the union of the segment's box and the dabs' rectangles.
void StrokeFire(CPicture* target, int x1, int y1, int x2, int y2, const uint8_t* paintColor, FireRect* touched);
// Frees the stamp and the cached flame pictures.
void FreeFireStamps();
