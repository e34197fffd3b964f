// Colour reduction of a rectangle of a 24-bit picture: an adaptive palette of at most n colours
// (`ReduceColors`) or a palette the caller gives (`ApplyPalette`). Pixels stay 24-bit B, G, R triples mapped
// onto palette colours; the picture then records the palette so that 8-bit writers can index it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "include/progress_ops.h"

class CPicture;

// Dither modes: nearest palette colour, error diffusion along each row; any other value maps nothing.
inline constexpr int kMapNearest = 0;
inline constexpr int kMapDiffuseError = 1;

// One distinct colour of the rectangle with its weight (10 plus its number of pixels).
struct ColorCount {
  int32_t weight;
  uint8_t blue, green, red;
  uint8_t spare;
};

// Reduces the rectangle (right and bottom exclusive) to an optimal palette of n colours. 1 when done or
// when there is nothing to do, 0 when cancelled through the progress table (null: silent).
int ReduceColors(CPicture* picture, int left, int top, int right, int bottom, int n, int ditherMode,
                 const ProgressOps* progress);

// Reduces the whole picture, made 24-bit without a palette first, to n colours as ReduceColors does, in a
// copy made beside it that the picture takes over once whole, `beforeChange` (the undo snapshot) called just
// before. 1 when done; 0 when stopped through the progress table, the picture as it was. Memory refused on
// the way throws std::bad_alloc with the picture as it was.
int ReduceColorsOfCopy(CPicture* picture, int n, int ditherMode, const ProgressOps* progress,
                       const std::function<void()>& beforeChange);

// Maps the rectangle onto `count` palette triples (B, G, R) and gives the picture that palette.
void ApplyPalette(CPicture* picture, int left, int top, int right, int bottom, int count, const uint8_t* palette,
                  int ditherMode, const ProgressOps* progress);

// The building blocks, exposed for their tests.

// Sorts the records ascending by weight: an exchange sort below 1024 records, a quicksort from 1024.
// Equal weights end in the order these two sorts leave them, which the merging depends on.
void SortColorCounts(std::span<ColorCount> records);
// Removes records of weight below `threshold`, carrying their weight to the next one, while more than
// `target` records remain.
void MergeRareColors(std::vector<ColorCount>& records, int threshold, int target);
// Merges adjacent similar records (red below 2t, green below t, blue below 4t apart) while more than
// `target` records remain; the lighter one goes and gives its weight to the other.
void MergeSimilarColors(std::vector<ColorCount>& records, int tolerance, int target);
