// Reading only the header, or only the first row, of a file through one of the codec readers, to judge the
// file before decoding it.
#pragma once

#include "formats/codec_bitmap.h"
#include "formats/stream.h"

// Runs the reader from the stream's position, which is kept, swallowing what it throws: a mode that stops
// it early (headerOnly, firstRowOnly) ends it with an error on purpose.
template <class Reader>
void RunReaderKeepingPosition(CStream& stream, Reader& reader) {
  const long start = stream.Tell();
  CodecBitmap bitmap;
  try {
    reader.ReadImage(stream, bitmap);
  } catch (...) {
  }
  stream.Seek(start);
}

// Runs the reader in header-only mode from the stream's position, which is kept; the reader then holds what
// the header says (its fields stay unset when the header is damaged).
template <class Reader>
void ReadHeaderOnly(CStream& stream, Reader* reader) {
  reader->headerOnly = 1;
  RunReaderKeepingPosition(stream, *reader);
}

// Whether the reader, run from the stream's position (which is kept) until its first row, decodes that row:
// what a probe asks before it tells a size, for a load that stores no row is refused.
template <class Reader>
bool DecodesFirstRow(CStream& stream) {
  Reader reader;
  reader.firstRowOnly = 1;
  RunReaderKeepingPosition(stream, reader);
  return reader.RowsStored() > 0;
}
