/*
 * Does the integer arithmetic behind the custom area and builds the dimmed screen picture that
 * surrounds it.
 */
#include "modules/glimmet/engine/capture_area.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "picture/picture.h"

CaptureArea DefaultCaptureArea(int width, int height) {
  CaptureArea area;
  area.left = width / 4;
  area.top = height / 4;
  area.right = area.left + width / 2;
  area.bottom = area.top + height / 2;
  return area;
}

// Adding the signed half distance to left keeps the centre inside a rectangle with swapped sides:
// 600 and 200 give 600 - 200 = 400. Width and height need abs for that case.
AreaNumbers NumbersOfArea(const CaptureArea& a) {
  return {a.left,
          a.top,
          a.right,
          a.bottom,
          a.left + (a.right - a.left) / 2,
          a.top + (a.bottom - a.top) / 2,
          std::abs(a.right - a.left),
          std::abs(a.bottom - a.top)};
}

CaptureArea ClampArea(CaptureArea area, int screenWidth, int screenHeight) {
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, screenWidth);
  area.bottom = std::min(area.bottom, screenHeight);
  return area;
}

CaptureArea AreaFromCentre(int centreX, int centreY, int width, int height, int screenWidth, int screenHeight) {
  return ClampArea({centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2},
                   screenWidth, screenHeight);
}

CPicture* BuildDimmedCopy(const CPicture& screen) {
  auto copy = std::make_unique<CPicture>();
  if (!copy->Copy(&screen)) return nullptr;
  const int width = copy->GetWidth();
  for (int y = 0; y < copy->GetHeight(); ++y) {
    uint8_t* row = copy->GetRow(y);
    // Starting at y % 2 makes the halved pixels alternate from row to row; with width 3, row 0
    // halves pixels 0 and 2, row 1 only pixel 1.
    for (int x = y % 2; x < width; x += 2)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<uint8_t>(row[3 * x + c] >> 1);
  }
  return copy.release();
}
