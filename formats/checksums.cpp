/*
 * Computes running CRC-32 and Adler-32 sums, each call taking the previous result so that data can
 * arrive in pieces. The CRC tables are built at compile time, which leaves InitCrc32Table nothing
 * to do.
 */
#include "formats/checksums.h"

#include <array>
#include <cstring>

namespace {

// Eight tables so that eight bytes are folded in per step; table 0 is the classic byte table.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // For n = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
    for (int k = 0; k < 8; ++k)
      c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  // Entry n of table t is the effect of byte n followed by t zero bytes.
  for (uint32_t n = 0; n < 256; ++n)
    for (int t = 1; t < 8; ++t)
      tables[t][n] = tables[0][tables[t - 1][n] & 0xFF] ^ (tables[t - 1][n] >> 8);
  return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

}  // namespace

void InitCrc32Table() {}

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t length) {
  const auto& t = kCrcTables;
  while (length >= 8) {
    uint32_t low, high;
    std::memcpy(&low, data, 4);
    std::memcpy(&high, data + 4, 4);
    // The first byte has seven more behind it and so uses table 7. Taking it from the low bits of
    // low relies on little-endian loads.
    low ^= crc;
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    data += 8;
    length -= 8;
  }
  while (length--)
    crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint32_t Adler32Update(uint32_t adler, const uint8_t* data, size_t length) {
  constexpr uint32_t kBase = 65521;
  // 5552 is the most bytes that can be summed before the high sum could overflow 32 bits.
  constexpr size_t kBlock = 5552;
  uint32_t low = adler & 0xFFFF, high = adler >> 16;
  while (length) {
    size_t n = length < kBlock ? length : kBlock;
    length -= n;
    while (n >= 4) {
      low += data[0];
      high += low;
      low += data[1];
      high += low;
      low += data[2];
      high += low;
      low += data[3];
      high += low;
      data += 4;
      n -= 4;
    }
    while (n--) {
      low += *data++;
      high += low;
    }
    // Reducing once a block is enough. From 1, a single byte 97 makes both sums 98, giving
    // 0x00620062.
    low %= kBase;
    high %= kBase;
  }
  return high << 16 | low;
}
