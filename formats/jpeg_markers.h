// Finding a JPEG stream's next marker between segments, as every decoder of the suite and the check of a
// file's coded data do it, so that they all see the same segments of the same file.
#pragma once

// The code of the next marker from `next` (a function answering the next byte, or -1 at the end of the data):
// bytes other than 0xFF before the marker are stray bytes and skipped, as are the fill bytes 0xFF before its
// code. -1 when the data ends first.
template <class NextByte>
int NextJpegMarker(NextByte&& next) {
  int byte = next();
  while (byte >= 0 && byte != 0xFF) byte = next();
  while (byte == 0xFF) byte = next();
  return byte;
}

// Markers without a length that a decoder passes over between segments (libjpeg-turbo does; the suite's own
// decoder refuses them): restart markers, TEM, and a stuffed zero, which is the pair 0xFF 0x00 of stray data.
inline bool IsBareJpegMarker(int code) { return code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7); }
