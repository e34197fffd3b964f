// Symbol statistics and the optimal Huffman code built from them for one JPEG table.
#pragma once

#include <cstdint>

class JpegHuffmanEncoder {
 public:
  JpegHuffmanEncoder() { Reset(); }
  virtual ~JpegHuffmanEncoder() = default;

  // Clears the statistics and the code; the reserved symbol 256 counts once.
  void Reset();
  // Counts one occurrence of a symbol (0..255).
  void Count(int symbol);
  // Builds code lengths, BITS, HUFFVAL and the codes from the statistics.
  void Build();
  // Number of symbols that received a code (the length of HUFFVAL).
  int SymbolCount() const;

  uint32_t frequencies[257];
  uint8_t bits[33];  // bits[l] = codes of length l; lengths 1..16 after building
  uint8_t huffval[256];
  uint8_t codeSizes[256];
  uint16_t codes[256];
  int32_t built = 0;
};
