#include "formats/iff_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/picture.h"
#include "picture/progress.h"

namespace {

constexpr uint32_t kBmhdSize = 20;
constexpr int kMaxPlanes = 24;

struct IlbmHeader {
  int width = 0;
  int height = 0;
  int planes = 0;
  int compression = 0;
};

// This suite's IFF files store the colour map of 1- and 2-plane pictures with the two halves of each byte
// exchanged, and that of 4-plane pictures in the high four bits only.
uint8_t ColourLevel(uint8_t stored, int planes) {
  if (planes == 1 || planes == 2) return static_cast<uint8_t>((stored >> 4) | (stored << 4));
  if (planes == 4) return stored & 0xF0;
  return stored;
}

// Planar rows to pixels: bit p of a pixel's index (or of its colour byte p / 8 beyond 8 planes) comes from
// plane row p, most significant bit first.
void StoreRow(const uint8_t* planar, int planeRowBytes, const IlbmHeader& header, const uint8_t* palette,
              uint8_t* row) {
  for (int x = 0; x < header.width; ++x) {
    const int byte = x >> 3;
    const int shift = 7 - (x & 7);
    uint32_t value = 0;
    for (int p = 0; p < header.planes; ++p)
      value |= static_cast<uint32_t>((planar[p * planeRowBytes + byte] >> shift) & 1) << p;
    uint8_t* out = row + 3 * x;
    if (header.planes <= 8) {
      std::memcpy(out, palette + 3 * value, 3);
    } else {
      out[0] = static_cast<uint8_t>(value >> 16);
      out[1] = static_cast<uint8_t>(value >> 8);
      out[2] = static_cast<uint8_t>(value);
    }
  }
}

}  // namespace

namespace {

int ReadIlbmFileBody(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                     char* name) {
  CByteReader in;
  uint8_t form[12];
  if (!in.Open(path) || !in.Read(form, sizeof form)) return 0;
  if (std::memcmp(form, "FORM", 4) != 0 || std::memcmp(form + 8, "ILBM", 4) != 0) return 0;
  const uint32_t formSize = ReadBe32(form + 4);

  IlbmHeader header;
  bool haveHeader = false;
  std::vector<uint8_t> colourMap;
  bool haveColourMap = false;
  uint64_t bodyOffset = 0, bodySize = 0;
  bool haveBody = false;
  std::string description;
  for (;;) {
    uint8_t chunk[8];
    if (!in.Read(chunk, sizeof chunk)) return 0;
    const uint32_t size = ReadBe32(chunk + 4);
    // A body cut short by the end of the file holds what is left of it; every other chunk must be whole.
    const bool isBody = std::memcmp(chunk, "BODY", 4) == 0;
    if (size > formSize || (size > in.Remaining() && !isBody)) return 0;
    if (size > 0) {
      if (std::memcmp(chunk, "BMHD", 4) == 0) {
        uint8_t bmhd[kBmhdSize];
        if (size < kBmhdSize || !in.Read(bmhd, kBmhdSize) || !in.Skip(size - kBmhdSize)) return 0;
        header.width = ReadBe16(bmhd);
        header.height = ReadBe16(bmhd + 2);
        header.planes = bmhd[8];
        header.compression = bmhd[10];
        if (header.width < 1 || header.width > kMaxPictureSide || header.height < 1 ||
            header.height > kMaxPictureSide || header.planes < 1 || header.planes > kMaxPlanes)
          return 0;
        haveHeader = true;
        description = std::string("IFF - LBM : AMIGA Interchange File Format. Compression : ") +
                      (header.compression != 0 ? "Run Length Encoding." : "None.");
        if (width) *width = header.width;
        if (height) *height = header.height;
        if (bits) *bits = header.planes;
        StoreFormatName(name, description.c_str());
      } else if (std::memcmp(chunk, "CMAP", 4) == 0) {
        colourMap.resize(size);
        if (!in.Read(colourMap.data(), size)) return 0;
        haveColourMap = true;
      } else if (isBody) {
        bodyOffset = in.Position();
        bodySize = std::min<uint64_t>(size, in.Remaining());
        haveBody = true;
        if (!in.Skip(bodySize)) return 0;
      } else if (!in.Skip(size)) {
        return 0;
      }
      // An odd-sized chunk may be followed by the standard's pad byte; no chunk id starts with a 0 byte.
      if ((size & 1) != 0 && in.Byte() > 0) in.Unread();
    }
    if (haveHeader && header.planes > 8) {
      if (haveBody) break;
    } else if (haveHeader && haveColourMap) {
      if (colourMap.size() != 3u << header.planes) return 0;
      if (haveBody) break;
    }
  }

  // A body that does not code every row whole (raw rows it does not hold, or ByteRun data that ends first)
  // opens with the rows it holds while the picture fits the body's bytes; beyond that, or with no byte at all, the
  // file is refused and its size not told.
  const int planeRowBytes = (header.width + 15) / 16 * 2;
  const uint64_t rowBytes = static_cast<uint64_t>(planeRowBytes) * header.planes;
  const bool fits = PictureFitsFile(static_cast<int64_t>(bodySize), header.width, header.height);
  // From here on the reader stands in the body and reads nothing past it.
  if (bodySize == 0 || !in.SeekTo(bodyOffset)) return 0;
  in.EndAt(bodyOffset + bodySize);
  const uint64_t rows = static_cast<uint64_t>(header.height);
  if (!fits && (header.compression == 0 ? bodySize < rows * rowBytes
                                        : !PackedRowsWhole(in, rows, static_cast<size_t>(rowBytes))))
    return 0;
  if (picture == nullptr) return 1;
  if (!picture->Create(header.width, header.height)) return 0;
  uint8_t palette[3 * 256] = {};
  if (header.planes <= 8) {
    const int count = 1 << header.planes;
    picture->SetPaletteSize(count);
    for (int i = 0; i < count; ++i) {
      uint8_t* entry = palette + 3 * i;
      entry[0] = ColourLevel(colourMap[3 * i + 2], header.planes);
      entry[1] = ColourLevel(colourMap[3 * i + 1], header.planes);
      entry[2] = ColourLevel(colourMap[3 * i], header.planes);
      picture->SetPaletteEntry(i, entry);
    }
  }

  std::vector<uint8_t> planar(static_cast<size_t>(planeRowBytes) * header.planes);
  ReportRange(progress, 0, header.height);
  for (int y = 0; y < header.height; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return 0;
    // Rows are read from the body alone; what it does not hold is 0 (colour 0, or black).
    std::fill(planar.begin(), planar.end(), uint8_t{0});
    if (header.compression == 0) {
      in.ReadUpTo(planar.data(), planar.size());
    } else {
      UnpackBits(in, planar.data(), planar.size());
    }
    StoreRow(planar.data(), planeRowBytes, header, palette, picture->GetRow(y));
  }
  picture->SetFormatName(description.c_str());
  return 1;
}

}  // namespace

int ReadIlbmFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                 char* name) {
  return ReadWithoutThrowing([&] { return ReadIlbmFileBody(path, picture, progress, width, height, bits, name); });
}

int LoadIlbmFile(const char* path, CPicture* picture, ProgressOps* progress) {
  if (picture == nullptr) return 0;
  return ReadIlbmFile(path, picture, progress, nullptr, nullptr, nullptr, nullptr);
}

int GetIlbmInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadIlbmFile(path, nullptr, const_cast<ProgressOps*>(&SilentProgressOps), width, height, bits, name);
}
