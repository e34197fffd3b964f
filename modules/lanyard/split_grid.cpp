/*
 * Derives a split grid from counts or from a block size, first raising every side to at least 1 so
 * that no division is by zero.
 */
#include "modules/lanyard/split_grid.h"

#include <algorithm>

namespace {

// Rounds up: 100 pixels in 3 columns give (100 + 2) / 3 = 34, where plain division would leave one
// pixel uncovered.
int DivideUp(int a, int b) { return (a + b - 1) / b; }

}  // namespace

SplitGrid GridFromLines(int width, int height, int lines, int columns) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  SplitGrid grid;
  grid.lines = std::max(1, std::min(lines, height));
  grid.columns = std::max(1, std::min(columns, width));
  grid.blockWidth = DivideUp(width, grid.columns);
  grid.blockHeight = DivideUp(height, grid.lines);
  return grid;
}

SplitGrid GridFromBlock(int width, int height, int blockWidth, int blockHeight) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  SplitGrid grid;
  grid.blockWidth = std::max(1, std::min(blockWidth, width));
  grid.blockHeight = std::max(1, std::min(blockHeight, height));
  grid.lines = DivideUp(height, grid.blockHeight);
  grid.columns = DivideUp(width, grid.blockWidth);
  return grid;
}
