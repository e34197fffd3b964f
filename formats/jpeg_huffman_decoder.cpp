/*
 * Builds the tables that turn Huffman codes back into symbols. Read takes the code counts and
 * symbols from the reader and hands them to Build, which derives the code range of each length and
 * then fills both lookahead tables by running Match on each 10-bit prefix. Match relies on those
 * ranges, so they must be complete before the lookahead loop.
 */
#include "formats/jpeg_huffman_decoder.h"

#include "formats/jpeg_reader.h"

JpegHuffmanDecoder::JpegHuffmanDecoder() {
  for (int l = 0; l < 16; ++l) {
    maximumCode[l] = -1;
    minimumCode[l] = 257;
    firstValue[l] = 0;
  }
  for (auto& v : values) v = 0;
  for (auto& e : lookahead) e = 0;
  for (auto& e : fastAc) e = 0;
}

unsigned JpegHuffmanDecoder::Read(JpegReader& reader) {
  uint8_t counts[16];
  unsigned total = 0;
  for (auto& c : counts) {
    c = reader.ReadByte();
    total += c;
  }
  // Checked before the symbols are read, since their array holds 256.
  if (total > 256) throw EJpegBadData();
  uint8_t symbols[256];
  for (unsigned i = 0; i < total; ++i) symbols[i] = reader.ReadByte();
  Build(counts, symbols);
  return 16 + total;
}

void JpegHuffmanDecoder::Build(const uint8_t counts[16], const uint8_t* symbols) {
  int32_t code = 0;
  unsigned index = 0;
  for (int l = 0; l < 16; ++l) {
    const unsigned n = counts[l];
    if (n == 0) {
      // No code is at or below -1, so Match passes over a length without codes.
      maximumCode[l] = -1;
      minimumCode[l] = 257;
      firstValue[l] = 0;
    } else {
      firstValue[l] = static_cast<uint8_t>(index);
      minimumCode[l] = code;
      code += static_cast<int32_t>(n);
      index += n;
      maximumCode[l] = code - 1;
    }
    // With one code of length 2 and five of length 3, the ranges are 0 to 0 and 2 to 6.
    code <<= 1;
  }
  for (unsigned i = 0; i < index; ++i) values[i] = symbols[i];
  // The lookahead entries come from the same search as Match, so both paths agree on every input.
  for (uint32_t bits = 0; bits < (1u << kLookBits); ++bits) {
    int length = 0;
    const int symbol = Match(bits << (16 - kLookBits), length);
    lookahead[bits] = (symbol >= 0 && length <= kLookBits) ? static_cast<uint16_t>(length << 8 | symbol) : 0;
    fastAc[bits] = 0;
    const int size = symbol & 15;
    if (lookahead[bits] == 0 || size == 0 || length + size > kLookBits) continue;
    // The value bits follow the code: for size 3, raw 2 lies below 4 and becomes 2 - 8 + 1 = -5.
    const uint32_t raw = (bits >> (kLookBits - length - size)) & ((1u << size) - 1);
    const int32_t value = raw < (1u << (size - 1)) ? static_cast<int32_t>(raw) - (1 << size) + 1 : static_cast<int32_t>(raw);
    fastAc[bits] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16) | (symbol >> 4) << 8 | (length + size);
  }
  defined = 1;
}

int JpegHuffmanDecoder::Match(uint32_t bits16, int& length) const {
  for (int l = 0; l < 16; ++l) {
    const int32_t code = static_cast<int32_t>(bits16 >> (15 - l));
    if (code > maximumCode[l]) continue;
    const int32_t index = firstValue[l] + code - minimumCode[l];
    if (index < 0 || index > 255) return -1;
    length = l + 1;
    return values[index];
  }
  return -1;
}
