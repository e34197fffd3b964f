// The coding of 8-bit PCX files that the suite's writers share: the 128-byte header, the run-length coding
// of a row of palette indexes, and the trailing 0x0C with the 768-byte red, green, blue palette.
#pragma once

#include <cstdint>
#include <vector>

class CPicture;

// Version 5, run-length coding, one plane of 8 bits, the size also in the resolution fields (the suite's
// reader checks them against the bounds).
void AppendPcxHeader(int width, int height, std::vector<uint8_t>* out);
// Single indexes below 192 as themselves, 192 or more behind 0xC1; runs of 2 to 63 as 0xC0 + count and
// the index. Runs never cross rows.
void EncodePcxRow(const uint8_t* indexes, int width, std::vector<uint8_t>* out);
// 0x0C, then 256 entries of red, green, blue from the picture's palette (zeros past its count).
void AppendPcxPalette(const CPicture* picture, std::vector<uint8_t>* out);
