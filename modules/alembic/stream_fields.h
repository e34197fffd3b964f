// Fixed-width numbers and texts written to a byte stream, in the byte order each file format asks for.
#pragma once

#include <cstdint>
#include <cstring>

#include "formats/stream.h"
#include "picture/byte_order.h"

inline void PutBytes(CStream& out, const void* data, size_t count) {
  if (count) out.Write(data, 1, static_cast<uint32_t>(count));
}
inline void PutText(CStream& out, const char* text) { PutBytes(out, text, std::strlen(text)); }
inline void PutByte(CStream& out, uint8_t value) { PutBytes(out, &value, 1); }
// Stores a number with one of the byte-order writers and hands its bytes to the stream.
template <size_t N, class T>
void PutNumber(CStream& out, T value, void (*store)(uint8_t*, T)) {
  uint8_t bytes[N];
  store(bytes, value);
  PutBytes(out, bytes, N);
}
inline void PutBe16(CStream& out, uint16_t value) { PutNumber<2>(out, value, WriteBe16); }
inline void PutBe32(CStream& out, uint32_t value) { PutNumber<4>(out, value, WriteBe32); }
inline void PutLe16(CStream& out, uint16_t value) { PutNumber<2>(out, value, WriteLe16); }
inline void PutLe32(CStream& out, uint32_t value) { PutNumber<4>(out, value, WriteLe32); }
// Writes a big-endian number at an earlier offset and comes back to the end of what was written.
inline void PatchBe32(CStream& out, long offset, uint32_t value) {
  const long end = out.Tell();
  out.Seek(offset);
  PutBe32(out, value);
  out.Seek(end);
}
