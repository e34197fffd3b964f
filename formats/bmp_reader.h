// BMP decoder: Windows (40-byte header) and OS/2 1.x (12-byte header) bitmaps of 1, 4, 8 and 24 bits,
// uncompressed or run-length compressed (RLE8, RLE4), read from a standard input stream.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/image_coder.h"

class BmpReader : public ImageDecoder {
 public:
  // Reads the whole file from the stream's current position. Throws the BMP error types, EInvalidBitCount
  // or EGraphicsAbort; rows already read stay in the bitmap (RowsStored counts them). With headerOnly it
  // stops after the checks made before the bitmap, leaving the bitmap alone.
  void ReadImage(std::istream& input, CodecBitmap& bitmap) override;
  // One flag a row, from the top, set for the rows that run-length data wrote pixels to; the other rows
  // hold index 0 alone. Empty for an uncompressed bitmap.
  const std::vector<uint8_t>& RowsWritten() const { return rowsWritten_; }

 private:
  void ReadRle(std::istream& input, CodecBitmap& bitmap, bool fourBits);

  std::vector<uint8_t> rowsWritten_;
};
