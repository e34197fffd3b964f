#include "formats/jpeg_coded_data.h"

#include <algorithm>
#include <cstdint>

#include "formats/jpeg_markers.h"
#include "formats/reader_support.h"
#include "formats/stream_walker.h"

namespace {

bool IsFrameMarker(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Reads a frame header's fields behind its marker; false when it is cut short or names no component.
bool ReadFrame(CStreamWalker& in, int marker, JpegScans* frame) {
  const int length = in.Be16();
  if (length < 8 || in.Next() < 0) return false;  // the sample precision
  frame->height = in.Be16();
  frame->width = in.Be16();
  const int components = in.Next();
  if (frame->width < 0 || frame->height < 0 || components < 1 || length < 8 + 3 * components) return false;
  int sampling[256][2] = {};
  int most[2] = {1, 1};
  for (int c = 0; c < components; ++c) {
    const int id = in.Next(), factors = in.Next(), table = in.Next();
    if (id < 0 || factors < 0 || table < 0) return false;
    sampling[c][0] = std::clamp(factors >> 4, 1, 4);
    sampling[c][1] = std::clamp(factors & 15, 1, 4);
    most[0] = std::max(most[0], sampling[c][0]);
    most[1] = std::max(most[1], sampling[c][1]);
  }
  for (int c = 0; c < components; ++c) {
    auto blocksAcross = [&](int side, int axis) {
      const uint64_t samples = (uint64_t(side) * sampling[c][axis] + most[axis] - 1) / most[axis];
      return (samples + 7) / 8;
    };
    frame->blocks += blocksAcross(frame->width, 0) * blocksAcross(frame->height, 1);
  }
  frame->arithmetic = marker >= 0xC9;
  return in.Skip(static_cast<uint64_t>(length - 8 - 3 * components));
}

// Counts the bytes of entropy-coded data up to the marker that ends it, which is read and answered (-1 when
// the data ends first); restart markers within it are passed over, a stuffed 0xFF 0x00 counts as one byte.
int CountEntropyData(CStreamWalker& in, uint64_t* bytes) {
  for (int byte = in.Next(); byte >= 0; byte = in.Next()) {
    if (byte != 0xFF) {
      ++*bytes;
      continue;
    }
    int code = in.Next();
    while (code == 0xFF) code = in.Next();
    if (code == 0) {
      ++*bytes;
    } else if (code < 0xD0 || code > 0xD7) {
      return code;
    }
  }
  return -1;
}

}  // namespace

JpegScans MeasureJpegScans(CStream& stream) {
  CStreamWalker in(stream);
  JpegScans frame;
  const auto nextMarker = [&in] { return NextJpegMarker([&in] { return in.Next(); }); };
  // Both decoders need the start of image as the stream's first two bytes.
  if (in.Next() != 0xFF || in.Next() != 0xD8) return frame;
  int marker = nextMarker();
  while (marker >= 0 && marker != 0xD9) {
    if (marker == 0xD8 || IsBareJpegMarker(marker)) {
      marker = nextMarker();
      continue;
    }
    if (IsFrameMarker(marker) && !frame.framed) {
      frame.framed = ReadFrame(in, marker, &frame);
      marker = frame.framed ? nextMarker() : -1;
      continue;
    }
    const int length = in.Be16();
    if (length < 2 || !in.Skip(static_cast<uint64_t>(length - 2))) {
      frame.unparsed = !frame.framed;
      break;
    }
    if (marker != 0xDA) {
      marker = nextMarker();
      continue;
    }
    marker = CountEntropyData(in, &frame.scanBytes);
  }
  return frame;
}

bool JpegScansCanFillFrame(CStream& stream) {
  const JpegScans scans = MeasureJpegScans(stream);
  // A segment the walk cannot parse before any frame gives no allowance: a decoder may go on past it.
  if (scans.unparsed) return false;
  return !scans.framed || scans.HoldEveryBlock() ||
         PictureFitsFile(static_cast<int64_t>(std::min<uint64_t>(scans.scanBytes, INT64_MAX)), scans.width,
                         scans.height);
}
