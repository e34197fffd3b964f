#include "formats/bmp_reader.h"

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
  if (14 + uint64_t(headerSize) + tableBytes > dataOffset)
    throw EBmpCorruptFile();
  // Uncompressed rows the stream does not hold behind the data offset make a bitmap only as large as a cut
  // file may make; such a file keeps the rows it holds.
  const size_t rowBytes = bitCount == 24 ? 3 * size_t(width) : (size_t(bitCount) * size_t(width) + 7) / 8;
  const size_t padding = (4 - rowBytes % 4) % 4;
  const uint64_t headerEnd = 14 + uint64_t(headerSize);
  if (compression == 0) {
    const int64_t left = BytesLeft(input);
    const uint64_t needed = dataOffset - headerEnd + uint64_t(height - 1) * (rowBytes + padding) + rowBytes;
    const int64_t fileBytes = int64_t(headerEnd) + left;
    if (left >= 0 && uint64_t(left) < needed && !PictureFitsFile(fileBytes, int(width), int(height)))
      throw EBmpFileReadError();
  }
  if (headerOnly)
    return;

  try {
    bitmap.Create(bitCount == 24 ? 0 : colorCount, bitCount, uint32_t(width), uint32_t(height));
  } catch (const std::bad_alloc&) {
    throw EBmpCorruptFile();
  }
  for (uint32_t i = 0; i < colorCount; ++i) {
    uint8_t entry[4];
    if (!ReadExactly(input, entry, entryBytes))
      throw EBmpFileReadError();
    if (bitCount <= 8)
      std::memcpy(bitmap.ColorMapEntry(i), entry, 3);
  }
  if (!Skip(input, dataOffset - (14 + uint64_t(headerSize) + tableBytes)))
    throw EBmpFileReadError();

  if (compression != 0) {
    rowsWritten_.assign(uint32_t(height), 0);
    ReadRle(input, bitmap, compression == 2);
    return;
  }
  const uint32_t h = uint32_t(height);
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
  // Some writers let a run cover the row's padding up to its 4-byte boundary; those pixels are dropped.
  const uint64_t paddedWidth = fourBits ? (uint64_t(width) + 7) / 8 * 8 : (uint64_t(width) + 3) / 4 * 4;
  int64_t fromBottom = 0;  // current row counted from the bottom
  uint64_t column = 0;
  int64_t lastProgressRow = -1;
  auto store = [&](uint64_t x, unsigned index) {
    if (x >= width)
      return;
    uint8_t* row = bitmap.Row(uint32_t(height - 1 - fromBottom));
    if (!fourBits)
      row[x] = uint8_t(index);
    else if (x % 2 == 0)
      row[x / 2] = uint8_t(index << 4);
    else
      row[x / 2] = uint8_t((row[x / 2] & 0xF0) | (index & 15));
  };
  auto check = [&](uint64_t n) {
    if (fromBottom >= int64_t(height) || column + n > paddedWidth)
      throw EBmpCorruptFile();
    const int64_t fromTop = int64_t(height) - 1 - fromBottom;
    if (fromTop % 10 == 0 && fromTop != lastProgressRow) {
      lastProgressRow = fromTop;
      ProgressOrAbort(int((height - 1 - fromTop) * 100 / height));
    }
    rowsStored_ = std::max<uint32_t>(rowsStored_, uint32_t(fromBottom + 1));
    rowsWritten_[size_t(fromTop)] = 1;
  };
  for (;;) {
    uint8_t code[2];
    if (!ReadExactly(input, code, 2))
      throw EBmpCorruptFile();
    if (code[0] > 0) {
      const unsigned n = code[0];
      check(n);
      for (unsigned i = 0; i < n; ++i)
        store(column + i, fourBits ? (i % 2 ? code[1] & 15 : code[1] >> 4) : code[1]);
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
        check(n);
        const unsigned bytes = fourBits ? (n + 1) / 2 : n;
        const unsigned pad = fourBits ? ((n % 4 == 1 || n % 4 == 2) ? 1 : 0) : n % 2;
        uint8_t data[256];
        if (!ReadExactly(input, data, bytes + pad))
          throw EBmpCorruptFile();
        for (unsigned i = 0; i < n; ++i)
          store(column + i, fourBits ? (i % 2 ? data[i / 2] & 15 : data[i / 2] >> 4) : data[i]);
        column += n;
        break;
      }
    }
  }
}
