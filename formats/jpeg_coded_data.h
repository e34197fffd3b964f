// Judging a JPEG stream's frame by the coded data its scans hold, before a picture is made for it. Only the
// bytes of entropy-coded segments count: marker segments (comments, application data, tables), restart
// markers and fill bytes code no block.
#pragma once

#include <cstdint>

class CStream;

// A stream's frame and the entropy-coded bytes of its scans.
struct JpegScans {
  bool framed = false;  // a frame header was read whole
  bool unparsed = false;  // the walk met a segment it cannot parse before any frame
  bool arithmetic = false;
  int width = 0, height = 0;
  uint64_t blocks = 0;  // of every component, each in its own non-interleaved count (the fewest)
  uint64_t scanBytes = 0;

  // Whether the scans are Huffman-coded and hold at least one bit for each block, which codes its DC
  // difference.
  bool HoldEveryBlock() const { return framed && !arithmetic && scanBytes * 8 >= blocks; }
};

// The frame (the first one) of the stream from its position on, which is kept, and the bytes of all its scans.
JpegScans MeasureJpegScans(CStream& stream);

// Whether the scans, from the stream's position on (which is kept), hold the data the frame's picture needs:
// at least one bit for each block of each component under Huffman coding, which codes each block's DC
// difference; else (arithmetic coding has no such floor, and a file may be cut short) a picture no larger than
// a cut file of the scans' bytes may make. True for a stream without a frame, which no decoder makes a
// picture of.
bool JpegScansCanFillFrame(CStream& stream);
