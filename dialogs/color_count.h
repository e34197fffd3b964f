// Counting the distinct colours of a picture, and the largest count its bit depth allows.
#pragma once

#include <cstdint>

#include "include/progress_ops.h"

class CPicture;

// 2 to the power of the bit count, the power held to 0..24 (a true-colour picture holds at most 2^24
// colours): 16777216 for 24 and 32 bits.
int64_t MaximumColorCount(int bitCount);

// Gathers every pixel as one value (first byte × 65536 + second × 256 + third), sorts them and counts the
// runs, reporting "Referencing colors...", "Sorting colors table..." and "Counting colors..." with a step
// every 10 rows and every 640 values. The number of distinct colours; 0 for a picture without pixels, -1
// when the table cannot be allocated.
int64_t CountUniqueColors(const CPicture& picture, const ProgressOps* progress);
