/*
 * Codes one row in a single forward pass. Each turn of the loop emits one packet, chosen from a
 * lone last byte, a repeat or a literal, and moves past the bytes it covers; an empty row appends
 * nothing.
 */
#include "modules/alembic/pack_bits.h"

namespace {
constexpr size_t kMaxPacket = 127;
}

size_t PackBits(const uint8_t* data, size_t count, std::vector<uint8_t>* out) {
  const size_t start = out->size();
  size_t i = 0;
  while (i < count) {
    if (i + 1 == count) {
      out->push_back(0);
      out->push_back(data[i]);
      ++i;
    } else if (data[i] == data[i + 1]) {
      size_t run = 2;
      while (run < kMaxPacket && i + run < count && data[i + run] == data[i]) ++run;
      // The negative header wraps into a byte: a run of 3 gives -2, stored as 0xFE.
      out->push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      out->push_back(data[i]);
      i += run;
    } else {
      // The literal stops before a pair of equal bytes and never takes the row's last byte.
      size_t length = 1;
      while (length < kMaxPacket && i + length + 1 < count && data[i + length] != data[i + length + 1]) ++length;
      out->push_back(static_cast<uint8_t>(length - 1));
      out->insert(out->end(), data + i, data + i + length);
      i += length;
    }
  }
  return out->size() - start;
}
