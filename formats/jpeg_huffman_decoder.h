// The decoding form of a JPEG Huffman table (DHT segment), with a lookahead table for short codes.
#pragma once

#include <cstdint>

class JpegReader;

class JpegHuffmanDecoder {
 public:
  // Codes of up to this many bits are found with one table look-up.
  static constexpr int kLookBits = 10;

  JpegHuffmanDecoder();
  virtual ~JpegHuffmanDecoder() = default;

  // Reads BITS and HUFFVAL of one table from the reader and builds the decoding tables; returns the
  // number of bytes read.
  unsigned Read(JpegReader& reader);
  // Builds the tables from the 16 code counts and their symbols (`counts` summing to at most 256).
  void Build(const uint8_t counts[16], const uint8_t* symbols);
  // Finds the code at the top of 16 bits (most significant first): its symbol and length, or -1 when no
  // code of at most 16 bits matches.
  int Match(uint32_t bits16, int& length) const;

  int32_t maximumCode[16];
  int32_t minimumCode[16];
  uint8_t firstValue[16];
  uint8_t values[256];
  int32_t defined = 0;
  // Indexed by the next kLookBits bits: length << 8 | symbol, or 0 for a longer (or missing) code.
  uint16_t lookahead[1 << kLookBits];
  // For AC coding: when an AC code with a non-zero size and its extra bits both fit in the next kLookBits
  // bits, the extended value << 16 | run << 8 | bits used; else 0.
  int32_t fastAc[1 << kLookBits];
};
