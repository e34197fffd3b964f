// GIF decoder (GIF87a and GIF89a): the first image of the file into an 8-bit bitmap whose colour map is
// the image's colour table, with the first image's transparent index reported to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/image_coder.h"

class CStream;

class GifReader : public ImageDecoder {
 public:
  GifReader() = default;
  ~GifReader() override { Reset(); }

  // GIF files come through a CStream; the standard-stream entry does nothing.
  void ReadImage(std::istream&, CodecBitmap&) override {}
  // Reads the header, decodes the first image and scans on to the next image or the trailer. Throws the
  // GIF error types; a cancel ends the image quietly (nothing stored) and never leaves this call. A damaged
  // image keeps the rows decoded before the damage (RowsStored counts them).
  void ReadImage(CStream& stream, CodecBitmap& bitmap);
  // Copies the decoded rows into the bitmap, undoing interlace.
  void UpdateImage() override;
  // Frees the global colour table and forgets the stream.
  void Reset();

  int32_t imageWidth = -1;
  int32_t imageHeight = -1;
  // Index whose pixels are transparent, from the first image's graphic control extension; -1 for none.
  int32_t transparentIndex = -1;
  // When set, comment texts are written to standard output.
  int32_t verbose = 0;
  // When set (and another image follows), the stream and the global table are kept.
  int32_t keepOpen = 0;
  // The scan after the image found another image separator.
  bool ImageFollows() const { return imageFollows_; }

 private:
  void ReadByteOrThrow(uint8_t& byte);
  void ScanBlocks();
  void SkipSubBlocks();
  void ReadImageBlock();
  void DecodePixels();
  void ReadCodeBlock();
  unsigned ReadCode();

  CStream* stream_ = nullptr;
  CodecBitmap* bitmap_ = nullptr;
  std::vector<uint8_t> globalTable_;
  bool imageFollows_ = false;
  bool imageDone_ = false;
  uint32_t width_ = 0, height_ = 0;
  bool interlaced_ = false;
  unsigned codeSize_ = 0;
  uint32_t bits_ = 0;
  unsigned bitCount_ = 0;
  unsigned blockPos_ = 0, blockSize_ = 0;
  uint8_t block_[255] = {};
  bool terminatorRead_ = false;
  std::vector<uint8_t> output_;  // 256 root bytes, then the pixel indices in file order
  uint64_t produced_ = 0;        // pixel indices decoded so far
};
