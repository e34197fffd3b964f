/*
 * Blends picture samples at fractional points: coordinates are clamped and split into a whole cell
 * and its fractions, then the cell's four neighbours are mixed, with the fill value standing in
 * outside the picture. The angle and index helpers share no state with the samplers.
 */
#include "picture/picture_sampling.h"

#include <cmath>

#include "picture/picture.h"

using namespace sampling;

RotationCoefficients AngleCoefficients(int angle) {
  angle %= 360;
  // The remainder keeps the angle's sign, so -90 is raised to 270 and meets its exact case.
  if (angle < 0) angle += 360;
  switch (angle) {
    case 0: return {1.0, 0.0};
    case 90: return {0.0, 1.0};
    case 180: return {-1.0, 0.0};
    case 270: return {0.0, -1.0};
    default: {
      const double radians = static_cast<double>(angle) * 0.01745277777777778;
      return {std::cos(radians), std::sin(radians)};
    }
  }
}

int WrapIndex(int value, int size) {
  // The remainder takes the sign of value: -1 by 5 leaves -1, which becomes 4. A size of 0 is not
  // allowed.
  const int wrapped = value % size;
  return wrapped < 0 ? wrapped + size : wrapped;
}

void SampleBilinear(const CPicture* picture, float x, float y, const uint8_t* fill, uint8_t* destination) {
  SampleRows(picture->GetRows(), picture->GetWidth(), picture->GetHeight(), x, y, fill, destination);
}

void SampleAlphaBilinear(const CPicture* picture, float x, float y, uint8_t fill, uint8_t* destination) {
  x = KeepNear(x);
  y = KeepNear(y);
  const int x0 = Floor(x);
  const int y0 = Floor(y);
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  auto at = [&](int px, int py) -> int {
    if (!picture->HasAlpha() || px < 0 || py < 0 || px >= width || py >= height) return fill;
    return picture->GetAlphaRow(py)[px];
  };
  *destination = Blend(at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1), u, v);
}
