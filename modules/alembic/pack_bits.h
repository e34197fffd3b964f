// PackBits (ByteRun1) coding of one row, as the MacPaint, IFF and Photoshop writers store their rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the coded bytes to `out`: a run of 2 to 127 equal bytes becomes 1 - count and the byte; other
// bytes go as literals of at most 127 (count - 1, then the bytes), a literal ending before the first byte
// that equals its successor; the row's last byte, when left alone, is a literal of its own. Answers the
// number of bytes appended.
size_t PackBits(const uint8_t* data, size_t count, std::vector<uint8_t>* out);
