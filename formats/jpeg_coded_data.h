// Judging a JPEG stream's frame by the coded data its scans hold, before a picture is made for it. Only the
// bytes of entropy-coded segments count: marker segments (comments, application data, tables), restart
// markers and fill bytes code no block.
#pragma once

class CStream;

// Whether the scans, from the stream's position on (which is kept), hold the data the frame's picture needs:
// at least one bit for each block of each component under Huffman coding, which codes each block's DC
// difference; else (arithmetic coding has no such floor, and a file may be cut short) a picture no larger than
// a cut file of the scans' bytes may make. True for a stream without a frame, which no decoder makes a
// picture of.
bool JpegScansCanFillFrame(CStream& stream);
