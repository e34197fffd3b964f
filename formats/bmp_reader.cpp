#include "formats/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "formats/graphics_exceptions.h"
#include "formats/reader_support.h"

namespace {

constexpr int64_t kMaxDimension = 32000;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool ReadExactly(std::istream& input, void* dest, size_t n) {
  input.read(static_cast<char*>(dest), std::streamsize(n));
  return size_t(input.gcount()) == n;
}

// Skips n bytes; false when the stream ends first.
bool Skip(std::istream& input, uint64_t n) {
  char scratch[4096];
  while (n) {
    const size_t step = n < sizeof scratch ? size_t(n) : sizeof scratch;
    if (!ReadExactly(input, scratch, step))
      return false;
    n -= step;
  }
  return true;
}

// The bytes from the stream's position to its end, which is kept; -1 when the stream cannot tell.
int64_t BytesLeft(std::istream& input) {
  const std::streampos here = input.tellg();
  if (here < 0 || !input.seekg(0, std::ios::end)) {
    input.clear();
    return -1;
  }
  const std::streampos end = input.tellg();
  input.seekg(here);
  return end >= here ? int64_t(end - here) : 0;
}

// Walks run-length codes from the stream's position to the end-of-bitmap code, handing each run and each
// absolute run of n pixels, once its place is checked, to paint(fromBottom, column, n, value, data): a run
// repeats `value` (two indices of 4 bits in turn for RLE4) and has no data; an absolute run's indices are
// `data`, one a byte or two (high half first). paint answers false to stop the walk. Delta and end-of-line
// codes only move the place.
// Throws EBmpCorruptFile for data that ends early or codes a place outside the picture. Some writers let a
// run cover the row's padding up to its 4-byte boundary, so a run may reach that far.
template <class Paint>
void WalkRle(std::istream& input, uint32_t width, uint32_t height, bool fourBits, Paint&& paint) {
  const uint64_t paddedWidth = fourBits ? (uint64_t(width) + 7) / 8 * 8 : (uint64_t(width) + 3) / 4 * 4;
  uint64_t fromBottom = 0, column = 0;
  auto place = [&](unsigned n) {
    if (fromBottom >= height || column + n > paddedWidth)
      throw EBmpCorruptFile();
  };
  for (;;) {
    uint8_t code[2];
    if (!ReadExactly(input, code, 2))
      throw EBmpCorruptFile();
    if (code[0] > 0) {
      const unsigned n = code[0];
      place(n);
      if (!paint(fromBottom, column, n, code[1], static_cast<const uint8_t*>(nullptr)))
        return;
      column += n;
      continue;
    }
    switch (code[1]) {
      case 0:
        column = 0;
        ++fromBottom;
        break;
      case 1:
        return;
      case 2: {
        uint8_t delta[2];
        if (!ReadExactly(input, delta, 2))
          throw EBmpCorruptFile();
        column += delta[0];
        fromBottom += delta[1];
        break;
      }
      default: {
        const unsigned n = code[1];
        place(n);
        const unsigned bytes = fourBits ? (n + 1) / 2 : n;
        const unsigned pad = fourBits ? ((n % 4 == 1 || n % 4 == 2) ? 1 : 0) : n % 2;
        uint8_t data[256];
        if (!ReadExactly(input, data, bytes + pad))
          throw EBmpCorruptFile();
        if (!paint(fromBottom, column, n, uint8_t{0}, static_cast<const uint8_t*>(data)))
          return;
        column += n;
        break;
      }
    }
  }
}

// What run-length data codes: whether any run reaches the picture (else the reader stores no row), and
// whether its runs cover every pixel (else delta, end-of-line or end-of-bitmap codes, or the data's end,
// leave pixels uncoded).
struct RleCoverage {
  bool anyRun = false;
  bool whole = false;
  bool fits = false;  // the bytes the codes take, up to their end, bound a picture a cut file may make
};

// Walks the codes from the stream's position, which is kept, as far as needed to tell their coverage: to the
// end-of-bitmap code, damage or the data's end, or until the bytes of the runs alone let the picture fit.
// Bytes after the end-of-bitmap code code no pixel and give no allowance.
RleCoverage MeasureRle(std::istream& input, uint32_t width, uint32_t height, bool fourBits) {
  const std::streampos start = input.tellg();
  if (start < 0)
    throw EBmpFileReadError();
  const auto fits = [&](uint64_t bytes) { return PictureFitsFile(int64_t(bytes), int(width), int(height)); };
  RleCoverage coverage;
  uint64_t pixels = 0, runBytes = 0;
  try {
    WalkRle(input, width, height, fourBits, [&](uint64_t, uint64_t column, unsigned n, uint8_t, const uint8_t* data) {
      coverage.anyRun = true;
      if (column < width)
        pixels += std::min<uint64_t>(n, width - column);
      const unsigned absolute = fourBits ? (n + 1) / 2 + ((n % 4 == 1 || n % 4 == 2) ? 1 : 0) : n + n % 2;
      runBytes += 2 + (data ? absolute : 0);
      coverage.fits = fits(runBytes);
      return !coverage.fits;
    });
  } catch (const EBmpCorruptFile&) {
    // Damaged data ends what the reader decodes; the pixels coded before it are what it holds.
  }
  input.clear();
  const std::streampos reached = input.tellg();
  coverage.fits = coverage.fits || (reached >= start && fits(uint64_t(reached - start)));
  coverage.whole = pixels == uint64_t(width) * height;
  input.seekg(start);
  return coverage;
}

}  // namespace

void BmpReader::ReadImage(std::istream& input, CodecBitmap& bitmap) {
  rowsStored_ = 0;
  rowsWritten_.clear();
  uint8_t file[14];
  if (!ReadExactly(input, file, 14))
    throw EBmpFileReadError();
  if (file[0] != 'B' || file[1] != 'M')
    throw EBmpNotABmpFile();
  const uint32_t dataOffset = Le32(file + 10);

  uint8_t info[40];
  if (!ReadExactly(input, info, 4))
    throw EBmpFileReadError();
  const uint32_t headerSize = Le32(info);
  int64_t width = 0, height = 0;
  uint32_t bitCount = 0, compression = 0, colorCount = 0, entryBytes = 0;
  if (headerSize == 40) {
    if (!ReadExactly(input, info + 4, 36))
      throw EBmpFileReadError();
    width = int32_t(Le32(info + 4));
    height = int32_t(Le32(info + 8));
    bitCount = Le16(info + 14);
    compression = Le32(info + 16);
    colorCount = Le32(info + 32);
    if (colorCount == 0 && bitCount <= 8)
      colorCount = 1u << bitCount;
    entryBytes = 4;
  } else if (headerSize == 12) {
    if (!ReadExactly(input, info + 4, 8))
      throw EBmpFileReadError();
    width = Le16(info + 4);
    height = Le16(info + 6);
    bitCount = Le16(info + 10);
    colorCount = bitCount <= 8 ? 1u << bitCount : 0;
    entryBytes = 3;
  } else {
    throw EBmpCorruptFile();
  }

  const bool supported = (bitCount == 1 && compression == 0) || (bitCount == 4 && (compression == 0 || compression == 2)) ||
                          (bitCount == 8 && (compression == 0 || compression == 1)) || (bitCount == 24 && compression == 0);
  if (!supported)
    throw EBmpNotSupported();
  // Rows stored top-down (a negative height) are read for uncompressed pictures only.
  const bool topDown = height < 0;
  if (topDown)
    height = -height;
  if (width < 1 || width > kMaxDimension || height < 1 || height > kMaxDimension || (topDown && compression != 0))
    throw EBmpCorruptFile();
  if (bitCount <= 8 && colorCount > (1u << bitCount))
    throw EBmpCorruptFile();
  const uint64_t tableBytes = uint64_t(colorCount) * entryBytes;
  const uint64_t headerEnd = 14 + uint64_t(headerSize);
  if (headerEnd + tableBytes > dataOffset)
    throw EBmpCorruptFile();
  uint8_t table[256 * 4];
  if (!ReadExactly(input, table, size_t(tableBytes)) || !Skip(input, dataOffset - (headerEnd + tableBytes)))
    throw EBmpFileReadError();

  // The picture is made only for data that gives it a row, and only as large as a cut file may make unless
  // the data codes every pixel: uncompressed rows the file holds, or the runs and absolute runs of
  // run-length data (the pixels its delta, end-of-line and end-of-bitmap codes pass over are not held).
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  const int64_t left = BytesLeft(input);
  const size_t rowBytes = bitCount == 24 ? 3 * size_t(w) : (size_t(bitCount) * w + 7) / 8;
  const size_t padding = (4 - rowBytes % 4) % 4;
  if (compression == 0) {
    const uint64_t needed = uint64_t(h - 1) * (rowBytes + padding) + rowBytes;
    if (left >= 0 && (uint64_t(left) < rowBytes ||
                      (uint64_t(left) < needed && !PictureFitsFile(left, int(w), int(h)))))
      throw EBmpFileReadError();
  } else {
    const RleCoverage coverage = MeasureRle(input, w, h, compression == 2);
    if (!coverage.anyRun || !(coverage.fits || coverage.whole))
      throw EBmpCorruptFile();
  }
  if (headerOnly)
    return;

  try {
    bitmap.Create(bitCount == 24 ? 0 : colorCount, bitCount, w, h);
  } catch (const std::bad_alloc&) {
    throw EBmpCorruptFile();
  }
  if (bitCount <= 8)
    for (uint32_t i = 0; i < colorCount; ++i)
      std::memcpy(bitmap.ColorMapEntry(i), table + size_t(i) * entryBytes, 3);

  if (compression != 0) {
    rowsWritten_.assign(h, 0);
    ReadRle(input, bitmap, compression == 2);
    return;
  }
  for (uint32_t k = 0; k < h; ++k) {
    if (k % 10 == 0)
      ProgressOrAbort(int(uint64_t(k) * 100 / h));
    // File rows run from the bottom of the picture up, unless the height said top-down.
    const uint32_t row = topDown ? k : h - 1 - k;
    if (!ReadExactly(input, bitmap.Row(row), rowBytes))
      throw EBmpFileReadError();
    ++rowsStored_;
    if (padding && k + 1 < h && !Skip(input, padding))
      throw EBmpFileReadError();
  }
}

void BmpReader::ReadRle(std::istream& input, CodecBitmap& bitmap, bool fourBits) {
  const uint32_t width = bitmap.Width(), height = bitmap.Height();
  int64_t lastProgressRow = -1;
  auto paint = [&](uint64_t fromBottom, uint64_t column, unsigned n, uint8_t value, const uint8_t* data) {
    const uint32_t fromTop = uint32_t(height - 1 - fromBottom);
    if (fromTop % 10 == 0 && int64_t(fromTop) != lastProgressRow) {
      lastProgressRow = fromTop;
      ProgressOrAbort(int((height - 1 - fromTop) * 100 / height));
    }
    rowsStored_ = std::max<uint32_t>(rowsStored_, uint32_t(fromBottom + 1));
    rowsWritten_[fromTop] = 1;
    // Pixels of a run that covers the row's padding are dropped.
    if (column >= width)
      return true;
    const size_t first = size_t(column), count = size_t(std::min<uint64_t>(n, width - column));
    uint8_t* row = bitmap.Row(fromTop);
    if (!fourBits) {
      if (data)
        std::memcpy(row + first, data, count);
      else
        std::memset(row + first, value, count);
      return true;
    }
    for (size_t i = 0; i < count; ++i) {
      const uint8_t pair = data ? data[i / 2] : value;
      const unsigned index = i % 2 ? pair & 15 : pair >> 4;
      const size_t x = first + i;
      row[x / 2] = x % 2 == 0 ? uint8_t(index << 4) : uint8_t((row[x / 2] & 0xF0) | index);
    }
    return true;
  };
  WalkRle(input, width, height, fourBits, paint);
}
