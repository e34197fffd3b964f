// The grid of the HTML saver: lines and columns, or the block size in pixels, each given from the other.
#pragma once

struct SplitGrid {
  int lines = 1;
  int columns = 1;
  int blockWidth = 1;
  int blockHeight = 1;
};

// Lines held to 1..height and columns to 1..width; the blocks are the sides divided by them, rounded up.
SplitGrid GridFromLines(int width, int height, int lines, int columns);
// Block sides held to 1..width and 1..height; lines and columns are the sides divided by them, rounded up.
SplitGrid GridFromBlock(int width, int height, int blockWidth, int blockHeight);
