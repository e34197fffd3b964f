// Base classes of the picture codecs: the progress and cancel protocol, and the decoders' rows-stored count.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "formats/codec_bitmap.h"

// Called with (percent 0..100, scale 100, cancel). The codec sets *cancel to 0 before each call; a callee that
// leaves it non-zero asks the codec to stop.
using CodecProgressFn = void(int percent, int scale, int* cancel);

class ImageCoder {
 public:
  ImageCoder() = default;
  virtual ~ImageCoder() = default;
  ImageCoder(const ImageCoder&) = delete;
  ImageCoder& operator=(const ImageCoder&) = delete;

  // Hands decoded pixels to the bitmap; the base does nothing.
  virtual void UpdateImage() {}

  CodecProgressFn* progress = nullptr;
  int32_t callerWord = 0;

 protected:
  // Reports progress; true when the callee asked to cancel. Without a callback nothing is reported.
  bool ReportProgress(int percent) {
    if (!progress)
      return false;
    int cancel = 0;
    progress(percent, 100, &cancel);
    return cancel != 0;
  }
  // Reports progress and throws EGraphicsAbort on a cancel.
  void ProgressOrAbort(int percent);
};

class ImageDecoder : public ImageCoder {
 public:
  // Decodes a file from a standard input stream into the bitmap.
  virtual void ReadImage(std::istream& input, CodecBitmap& bitmap) = 0;

  // Rows of the bitmap that hold decoded data (counted from wherever the format stores first). A decode that
  // fails or is cancelled part way leaves the count of the rows it actually stored, so that a caller can tell
  // a partial picture from one where nothing was decoded.
  uint32_t RowsStored() const { return rowsStored_; }

  // When non-zero the decoder stops after the picture's header (see each decoder).
  int32_t headerOnly = 0;
  // When non-zero the PNG, GIF and JPEG decoders stop with an error once they have decoded their first row, with
  // RowsStored() 1 and a bitmap only one row high: whether a full decode would have anything to show.
  int32_t firstRowOnly = 0;

 protected:
  uint32_t rowsStored_ = 0;
};

class ImageEncoder : public ImageCoder {
 public:
  // Encodes the bitmap to a standard output stream.
  virtual void WriteImage(std::ostream& output, CodecBitmap& bitmap) = 0;
};
