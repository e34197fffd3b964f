// Pictures, encoding and decoding shortcuts shared by the JPEG codec tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/codec_bitmap.h"
#include "formats/jpeg_reader.h"
#include "formats/jpeg_writer.h"
#include "formats/stream.h"

namespace jpegtest {

using Bytes = std::vector<uint8_t>;

// A smooth colour picture with some detail: gradients, a ring and a diagonal stripe.
inline void MakePicture(CodecBitmap& bitmap, uint32_t width, uint32_t height, bool grey = false) {
  bitmap.Create(0, 24, width, height);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.Row(y);
    for (uint32_t x = 0; x < width; ++x) {
      const int dx = static_cast<int>(x) - static_cast<int>(width / 2), dy = static_cast<int>(y) - static_cast<int>(height / 3);
      const int ring = (dx * dx + dy * dy) / 16 % 64;
      const uint8_t r = static_cast<uint8_t>(40 + 150 * x / (width + 1) + ring);
      const uint8_t g = static_cast<uint8_t>(30 + 180 * y / (height + 1) + ((x + y) % 24 < 3 ? 20 : 0));
      const uint8_t b = static_cast<uint8_t>(200 - 120 * (x + y) / (width + height) + ring / 2);
      row[3 * x] = grey ? g : b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = grey ? g : r;
    }
  }
}

// Encodes with a writer that `setUp` may adjust after construction.
inline Bytes Encode(CodecBitmap& bitmap, const std::function<void(JpegWriter&)>& setUp = {}) {
  JpegWriter writer;
  if (setUp) setUp(writer);
  CStream stream;
  stream.CreateMemory(1);
  writer.WriteImage(stream, bitmap);
  return Bytes(stream.Buffer(), stream.Buffer() + stream.Position());
}

// A progressive script with successive approximation: DC of all components with point transform 1, a
// spectral band of Y, then the rest of every component, Cr and Y refined.
inline void SetRefinementScript(JpegWriter& w) {
  w.SetProgressive(1);
  w.scanScript[0] = {14, 0, 0, 1};
  w.scanScript[1] = {2, 0, 5, 2};
  w.scanScript[2] = {4, 0, 63, 1};
  w.scanScript[3] = {8, 0, 63, 0};
  w.scanScript[4] = {2, 0, 63, 1};
}

inline void Decode(const Bytes& bytes, CodecBitmap& bitmap, JpegReader* reader = nullptr) {
  JpegReader local;
  if (reader == nullptr) reader = &local;
  CStream stream;
  stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
  reader->ReadImage(stream, bitmap);
}

// Marker codes of a file in order, skipping entropy data; each with the segment's length (0 when none).
struct Segment {
  uint8_t code;
  unsigned length;
  size_t offset;  // of the 0xFF
};
inline std::vector<Segment> Segments(const Bytes& b) {
  std::vector<Segment> out;
  size_t i = 0;
  while (i + 1 < b.size()) {
    if (b[i] != 0xFF || b[i + 1] == 0x00 || b[i + 1] == 0xFF) {
      ++i;
      continue;
    }
    const uint8_t code = b[i + 1];
    const bool standalone = code == 0xD8 || code == 0xD9 || (code >= 0xD0 && code <= 0xD7);
    const unsigned length = standalone || i + 3 >= b.size() ? 0 : unsigned(b[i + 2] << 8 | b[i + 3]);
    out.push_back({code, length, i});
    i += 2 + length;
  }
  return out;
}

// The offset of the first segment with this code; npos when there is none.
inline size_t Find(const Bytes& b, uint8_t code, size_t from = 0) {
  for (const Segment& s : Segments(b))
    if (s.code == code && s.offset >= from) return s.offset;
  return std::string::npos;
}

inline bool SamePixels(const CodecBitmap& a, const CodecBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != b.BitCount()) return false;
  const size_t bytes = a.BitCount() == 24 ? 3u * a.Width() : a.Width();
  for (uint32_t y = 0; y < a.Height(); ++y)
    if (!std::equal(a.Row(y), a.Row(y) + bytes, b.Row(y))) return false;
  return true;
}

}  // namespace jpegtest
