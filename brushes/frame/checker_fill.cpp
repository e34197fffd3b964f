/*
 * Paints a whole picture as a two-colour checkerboard, choosing each pixel's colour from the
 * parity of its cell.
 */
#include "brushes/frame/checker_fill.h"

#include <algorithm>
#include <cstring>

#include "picture/picture.h"

void FillChecker(CPicture* picture, int cellWidth, int cellHeight, const uint8_t* a, const uint8_t* b) {
  if (picture == nullptr || !picture->HasPixels()) return;
  cellWidth = std::max(cellWidth, 1);
  cellHeight = std::max(cellHeight, 1);
  const int width = picture->GetWidth(), height = picture->GetHeight();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture->GetRow(y);
    const bool bandStartsWithB = (y / cellHeight) % 2 == 0;
    for (int x = 0; x < width; ++x) {
      // With 8 by 8 cells, (0, 0) is `b`, (8, 0) and (0, 8) are `a`, and (8, 8) is `b` again.
      const bool isB = ((x / cellWidth) % 2 == 0) == bandStartsWithB;
      std::memcpy(row + 3 * x, isB ? b : a, 3);
    }
  }
}
