// Reading only the header of a file through one of the codec readers, to judge the file before decoding it.
#pragma once

#include "formats/codec_bitmap.h"
#include "formats/stream.h"

// Runs the reader in header-only mode from the stream's position, which is kept; the reader then holds what
// the header says (its fields stay unset when the header is damaged).
template <class Reader>
void ReadHeaderOnly(CStream& stream, Reader* reader) {
  const long start = stream.Tell();
  reader->headerOnly = 1;
  CodecBitmap bitmap;
  try {
    reader->ReadImage(stream, bitmap);
  } catch (...) {
  }
  stream.Seek(start);
}
