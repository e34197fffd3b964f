/*
 * Collects symbol frequencies and derives from them a Huffman code whose lengths stay within 16
 * bits. The order is Reset, Count for each symbol, then Build; once built, Count throws until the
 * next Reset. Build merges frequencies into code lengths, shortens those that are too long, drops
 * the reserved code and numbers the rest in order.
 */
#include "formats/jpeg_huffman_encoder.h"

#include <cstring>

#include "formats/graphics_exceptions.h"

void JpegHuffmanEncoder::Reset() {
  std::memset(frequencies, 0, sizeof frequencies);
  frequencies[256] = 1;
  std::memset(bits, 0, sizeof bits);
  std::memset(huffval, 0, sizeof huffval);
  std::memset(codeSizes, 0, sizeof codeSizes);
  std::memset(codes, 0, sizeof codes);
  built = 0;
}

void JpegHuffmanEncoder::Count(int symbol) {
  if (symbol < 0 || symbol > 255) throw EJpegIndexOutOfRange();
  if (built) throw EJpegFatal();
  ++frequencies[symbol];
}

int JpegHuffmanEncoder::SymbolCount() const {
  int n = 0;
  for (int l = 1; l <= 16; ++l) n += bits[l];
  return n;
}

void JpegHuffmanEncoder::Build() {
  // Code sizes: repeatedly merge the two least frequent entries; on equal frequency the larger symbol
  // value counts as the lesser, so the reserved symbol 256 ends with the longest code.
  uint64_t freq[257];
  int sizes[257];
  int others[257];
  for (int i = 0; i < 257; ++i) {
    freq[i] = frequencies[i];
    sizes[i] = 0;
    others[i] = -1;
  }
  for (;;) {
    int v1 = -1, v2 = -1;
    for (int i = 0; i < 257; ++i)
      if (freq[i] != 0 && (v1 < 0 || freq[i] <= freq[v1])) v1 = i;
    for (int i = 0; i < 257; ++i)
      if (freq[i] != 0 && i != v1 && (v2 < 0 || freq[i] <= freq[v2])) v2 = i;
    if (v2 < 0) break;
    freq[v1] += freq[v2];
    freq[v2] = 0;
    // Merging puts both groups one level deeper, so each member's length grows by one. The links
    // in others chain the members of a group, and the second chain is hung on the end of the
    // first.
    ++sizes[v1];
    while (others[v1] >= 0) {
      v1 = others[v1];
      ++sizes[v1];
    }
    others[v1] = v2;
    ++sizes[v2];
    while (others[v2] >= 0) {
      v2 = others[v2];
      ++sizes[v2];
    }
  }

  int counts[33] = {};
  for (int i = 0; i < 257; ++i) {
    if (sizes[i] == 0) continue;
    if (sizes[i] > 32) throw EJpegFatal();
    ++counts[sizes[i]];
  }
  // Limit the lengths to 16 bits, then take the reserved code out of the longest length.
  for (int i = 32; i > 16; --i) {
    while (counts[i] > 0) {
      int j = i - 2;
      while (counts[j] == 0) --j;
      // Two codes of length i give way to one of length i - 1, and a code of length j splits into
      // two of j + 1. With i = 17 and j = 15, two 17-bit codes and one 15-bit code become three
      // 16-bit codes, filling the same code space.
      counts[i] -= 2;
      counts[i - 1] += 1;
      counts[j + 1] += 2;
      counts[j] -= 1;
    }
  }
  int longest = 16;
  while (longest > 0 && counts[longest] == 0) --longest;
  // Happens when no symbol was counted, as the reserved one alone is never merged.
  if (longest == 0) throw EJpegFatal();
  --counts[longest];

  int total = 0;
  for (int l = 0; l <= 32; ++l) {
    bits[l] = static_cast<uint8_t>(counts[l]);
    total += l <= 16 ? counts[l] : 0;
  }
  if (total > 255) throw EJpegFatal();

  int k = 0;
  // Symbols are ordered by their lengths before limiting, which can reach 32; the limited counts
  // then deal out the final lengths in that order.
  for (int l = 1; l <= 32; ++l)
    for (int symbol = 0; symbol < 256; ++symbol)
      if (sizes[symbol] == l && k < total) huffval[k++] = static_cast<uint8_t>(symbol);

  // Canonical codes in HUFFVAL order.
  std::memset(codeSizes, 0, sizeof codeSizes);
  std::memset(codes, 0, sizeof codes);
  uint32_t code = 0;
  k = 0;
  for (int l = 1; l <= 16; ++l) {
    for (int n = 0; n < counts[l]; ++n, ++k) {
      if (code >= (1u << l)) throw EJpegFatal();
      const int symbol = huffval[k];
      if (codeSizes[symbol] != 0) throw EJpegFatal();
      codeSizes[symbol] = static_cast<uint8_t>(l);
      codes[symbol] = static_cast<uint16_t>(code);
      ++code;
    }
    code <<= 1;
  }
  for (int symbol = 0; symbol < 256; ++symbol)
    if (frequencies[symbol] != 0 && codeSizes[symbol] == 0) throw EJpegFatal();
  built = 1;
}
