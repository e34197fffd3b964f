// The checkerboards drawn behind brush previews.
#pragma once

#include <cstdint>

class CPicture;

// Bands of cellHeight rows from the top, each of cells cellWidth wide; the first band starts with `b`, each
// next band with the other colour, colours alternating along a band. Cells at the edges are cut; a cell
// size below 1 counts as 1.
void FillChecker(CPicture* picture, int cellWidth, int cellHeight, const uint8_t* a, const uint8_t* b);
