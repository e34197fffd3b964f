// PNG encoder with its own deflate: one zlib stream holding a single dynamic-Huffman block, split into IDAT
// chunks of 8192 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/image_coder.h"

class CStream;

class PngWriter : public ImageEncoder {
 public:
  // Text chunks in the order they are written; their keywords are the names.
  enum TextKind { kTitle, kAuthor, kDescription, kCopyright, kSoftware, kDisclaimer, kWarning, kSource, kComment };

  PngWriter();
  ~PngWriter() override;

  // PNG files go through a CStream; the standard-stream entry does nothing.
  void WriteImage(std::ostream&, CodecBitmap&) override {}
  // Writes the whole file. EPngError on a bad bitmap, a too long text, an empty filter mask, or when the
  // stream could not take every byte; what was written stays written.
  void WriteImage(CStream& stream, CodecBitmap& bitmap);

  // 0 (fastest) to 3 (most thorough); anything else is EPngError.
  void SetLevel(int level);
  int Level() const { return level_; }

  // Texts written as tEXt chunks; unset ones are not written.
  std::array<std::optional<std::string>, 9> texts;
  // Bit k allows filter type k (None, Sub, Up, Average, Paeth).
  uint32_t filterMask = 1;
  // Optional alpha plane (255 = opaque), one byte per pixel, rows from the top; empty or wholly opaque
  // writes no transparency. A 24-bit bitmap then gets an alpha channel; a palette bitmap whose indices each
  // carry one alpha value gets a tRNS chunk, any other palette bitmap is written with an alpha channel.
  std::vector<uint8_t> alpha;

  // Colour type written for a bitmap: 2 for 24 bits; 0 when the colour map is the grey ramp of the bit
  // depth (or empty), so that the indices are the grey levels; otherwise 3.
  static int ColorTypeFor(const CodecBitmap& bitmap);
  // The alpha of every palette entry when each index in use carries a single alpha value (unused entries
  // are opaque); false when an index carries two or lies beyond the colour map.
  static bool PaletteAlpha(const CodecBitmap& bitmap, const std::vector<uint8_t>& alpha,
                           std::vector<uint8_t>& entries);

 private:
  class Scanlines;
  class ChunkWriter;
  int level_ = 2;
};
