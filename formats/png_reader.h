// PNG decoder: every colour type and bit depth, both interlace methods, chunk CRCs and the zlib stream's
// Adler-32 checked, with its own inflate. Output is a palette bitmap or a 24-bit bitmap; alpha is composited
// over the background colour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/image_coder.h"

class CStream;
class CInflater;

class PngReader : public ImageDecoder {
 public:
  PngReader();
  ~PngReader() override;

  // PNG files come through a CStream; the standard-stream entry does nothing.
  void ReadImage(std::istream&, CodecBitmap&) override {}
  // Reads one PNG file into the bitmap. Throws EPngError, ESubscriptOutOfRange or EGraphicsAbort after
  // freeing its working buffers; rows already stored stay in the bitmap (RowsStored counts them).
  // In header-only mode it stops with EPngError right after IHDR, with the header fields filled in.
  virtual void ReadImage(CStream& stream, CodecBitmap& bitmap);

  int32_t headerWidth = -1;
  int32_t headerHeight = -1;
  int32_t headerBitDepth = -1;
  int32_t headerColorType = -1;
  // When set, a description of every chunk goes to standard output.
  int32_t verbose = 0;

  double Gamma() const { return gamma_; }

 private:
  // Reads the next chunk into chunk_; false when the stream ends before its length.
  bool ReadChunk();
  void HandleChunk();
  void ReadHeader();
  void ReadPalette();
  void ReadBackground();
  void DecodeImage();
  void UnfilterRow(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned filter) const;
  void StoreRow(const uint8_t* row, uint32_t y, uint32_t firstColumn, uint32_t columnStep, uint32_t columns);
  uint64_t RowBytesFor(uint32_t columns) const;
  uint32_t ChunkValue(size_t offset) const;
  void Describe() const;

  CStream* stream_ = nullptr;
  CodecBitmap* bitmap_ = nullptr;
  std::vector<uint8_t> chunk_;
  uint32_t chunkLength_ = 0;
  char chunkType_[5] = {};
  bool dataInProgress_ = false;
  bool pieceGiven_ = false;

  uint32_t width_ = 0, height_ = 0;
  uint8_t bitDepth_ = 0;
  uint32_t colorType_ = 0;
  uint8_t interlace_ = 0;
  uint32_t paletteEntries_ = 0;
  uint8_t backgroundRed_ = 0, backgroundGreen_ = 0, backgroundBlue_ = 0, backgroundGrey_ = 0;
  double gamma_ = 0;
  bool ihdrSeen_ = false, plteSeen_ = false, idatSeen_ = false, iendSeen_ = false;
  std::vector<uint8_t> rowTouched_;
};
