#include "formats/bmp_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "formats/bmp_reader.h"
#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/format_table.h"
#include "formats/graphics_exceptions.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "platform/text_case.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;

// Field offsets inside the 40-byte info header.
constexpr int kSize = 0, kWidth = 4, kHeight = 8, kBitCount = 14, kCompression = 16, kSizeImage = 20,
              kClrUsed = 32;

int32_t Field32(const uint8_t* header, int offset) { return static_cast<int32_t>(ReadLe32(header + offset)); }

// The format word of a bitmap file: DIB and OS2 by the file's extension, else RLE for run-length data.
const char* BitmapFormatWord(const char* path, bool runLength) {
  const std::string extension = GetFileExtension(path);
  if (platform::EqualsNoCase(extension, "DIB")) return "DIB";
  if (platform::EqualsNoCase(extension, "OS2")) return "OS2";
  return runLength ? "RLE" : "BMP";
}

// Opens a file that must begin with a bitmap file header and reads its info header; the file is left at the
// pixel data.
bool OpenBitmapFile(const char* path, FileHandle* file, std::vector<uint8_t>* header) {
  *file = OpenReadFile(path);
  char magic[2];
  if (!*file || !ReadExactly(file->get(), magic, 2) || magic[0] != 'B' || magic[1] != 'M') return false;
  std::rewind(file->get());
  *header = ReadDibHeader(file->get());
  return !header->empty();
}

// An uncompressed 8- or 24-bit bitmap, which the direct path reads.
bool TakesDirectPath(const uint8_t* info) {
  const int bits = ReadLe16(info + kBitCount);
  return (bits == 8 || bits == 24) && ReadLe32(info + kCompression) == 0;
}

// The picture the direct path makes of a bitmap.
struct DirectLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;  // a negative height marks rows stored top first
  size_t stride = 0;
};

// Whether the direct path opens the bitmap whose file stands at its pixel data: its sides within the limits,
// its pixel data starting inside the file, and every row held, or, for a file cut short, a picture no larger
// than a cut file may make (it opens with the rows it holds). Fills the layout.
bool AcceptDirectBitmap(std::FILE* file, const uint8_t* info, DirectLayout* layout) {
  const int bits = ReadLe16(info + kBitCount);
  const int64_t width = Field32(info, kWidth), storedHeight = Field32(info, kHeight);
  const int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
  if (width <= 0 || width > kMaxPictureSide || height == 0 || height > kMaxPictureSide) return false;
  layout->width = static_cast<int>(width);
  layout->height = static_cast<int>(height);
  layout->topDown = storedHeight < 0;
  layout->stride = ComputeDibStride(bits, layout->width);

  const int64_t length = FileLength(file);
  const long position = std::ftell(file);
  if (length < 0 || position < 0 || position >= length) return false;
  // The last row needs no padding.
  const uint64_t needed = static_cast<uint64_t>(height - 1) * layout->stride + static_cast<uint64_t>(width) * bits / 8;
  return static_cast<uint64_t>(length - position) >= needed ||
         PictureFitsFile(length - position, layout->width, layout->height);
}

// Reads the pixels of a bitmap the direct path accepted into the picture, which has the layout's size.
int ReadDirectPixels(std::FILE* file, const uint8_t* info, const DirectLayout& layout, CPicture* picture,
                     ProgressOps* progress) {
  const int w = layout.width, h = layout.height;
  const size_t stride = layout.stride;
  auto pictureRow = [&](int k) { return picture->GetRow(layout.topDown ? k : h - 1 - k); };
  if (ReadLe16(info + kBitCount) == 8) {
    // Indices beyond the file's colour table read black.
    uint8_t colours[256 * 3] = {};
    const uint32_t count = DibColorCount(info);
    const uint8_t* table = info + kInfoHeaderSize;
    for (uint32_t i = 0; i < count; ++i) std::memcpy(colours + 3 * i, table + 4 * i, 3);
    picture->SetPaletteSize(256);
    for (int i = 0; i < 256; ++i) picture->SetPaletteEntry(i, colours + 3 * i);

    // Row by row through one row of indices; missing pixels of a short file take index 0.
    std::vector<uint8_t> in(stride);
    bool ended = false;
    for (int k = 0; k < h; ++k) {
      if (!ReportStep(progress, k)) return 0;
      const size_t got = ended ? 0 : std::fread(in.data(), 1, stride, file);
      ended = got < stride;
      std::fill(in.begin() + static_cast<std::ptrdiff_t>(got), in.end(), uint8_t{0});
      uint8_t* out = pictureRow(k);
      for (int x = 0; x < w; ++x, out += 3) std::memcpy(out, colours + 3 * in[x], 3);
    }
    return 1;
  }

  // 24 bits: the picture keeps the file's stride, so each row is read straight into it; the rows a short
  // file lacks stay black.
  for (int k = 0; k < h; ++k) {
    if (!ReportStep(progress, k)) return 0;
    if (std::fread(pictureRow(k), 1, stride, file) < stride) break;
  }
  return 1;
}

// Whether the codec's decoder takes the bitmap: the checks it makes before it makes a bitmap.
bool CodecTakesBitmap(const char* path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) return false;
  BmpReader reader;
  reader.headerOnly = 1;
  CodecBitmap bitmap;
  try {
    reader.ReadImage(input, bitmap);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

uint32_t DibColorCount(const uint8_t* header) {
  uint32_t used = ReadLe32(header + kClrUsed);
  int bits = ReadLe16(header + kBitCount);
  uint32_t count = used != 0 ? used : (bits <= 8 ? 1u << bits : 0u);
  return std::min<uint32_t>(count, 256);
}

std::vector<uint8_t> ReadDibHeader(std::FILE* file) {
  long start = std::ftell(file);
  uint8_t fileHeader[kFileHeaderSize];
  if (start < 0 || !ReadExactly(file, fileHeader, sizeof fileHeader)) return {};
  bool hasFileHeader = fileHeader[0] == 'B' && fileHeader[1] == 'M';
  if (!hasFileHeader) std::fseek(file, start, SEEK_SET);

  // The size field first: a 12-byte core header may be followed by as little as one 3-byte pixel.
  uint8_t info[kInfoHeaderSize];
  if (!ReadExactly(file, info, 4)) return {};
  uint32_t headerSize = ReadLe32(info + kSize);
  bool core = headerSize == kCoreHeaderSize;
  if (core) {
    if (!ReadExactly(file, info + 4, kCoreHeaderSize - 4)) return {};
    uint8_t widened[kInfoHeaderSize] = {};
    WriteLe32(widened + kSize, kInfoHeaderSize);
    WriteLe32(widened + kWidth, ReadLe16(info + 4));
    WriteLe32(widened + kHeight, ReadLe16(info + 6));
    WriteLe16(widened + 12, ReadLe16(info + 8));
    WriteLe16(widened + kBitCount, ReadLe16(info + 10));
    std::memcpy(info, widened, sizeof info);
  } else if (headerSize == 0 || !ReadExactly(file, info + 4, kInfoHeaderSize - 4)) {
    return {};
  } else if (headerSize > kInfoHeaderSize) {
    // Longer info headers keep their colour table behind the whole header.
    if (std::fseek(file, static_cast<long>(headerSize - kInfoHeaderSize), SEEK_CUR) != 0) return {};
  }

  const int bits = ReadLe16(info + kBitCount);
  const uint32_t count = DibColorCount(info);
  if (ReadLe32(info + kClrUsed) == 0 && bits <= 8) WriteLe32(info + kClrUsed, count);
  if (ReadLe32(info + kSizeImage) == 0) {
    int64_t height = Field32(info, kHeight);
    uint64_t size = static_cast<uint64_t>((static_cast<int64_t>(bits) * Field32(info, kWidth) + 31) / 32) * 4 *
                    static_cast<uint64_t>(height < 0 ? -height : height);
    WriteLe32(info + kSizeImage, static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)));
  }

  std::vector<uint8_t> block(kInfoHeaderSize + 4 * static_cast<size_t>(count), 0);
  std::memcpy(block.data(), info, sizeof info);
  uint8_t* table = block.data() + kInfoHeaderSize;
  if (core) {
    std::vector<uint8_t> triples(3 * static_cast<size_t>(count), 0);
    std::fread(triples.data(), 1, triples.size(), file);
    for (uint32_t i = 0; i < count; ++i) std::memcpy(table + 4 * i, triples.data() + 3 * i, 3);
  } else {
    std::fread(table, 1, 4 * static_cast<size_t>(count), file);
  }
  if (hasFileHeader) std::fseek(file, start + static_cast<long>(ReadLe32(fileHeader + 10)), SEEK_SET);
  return block;
}

int LoadBmpFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    FileHandle file;
    std::vector<uint8_t> header;
    if (picture == nullptr || !OpenBitmapFile(path, &file, &header)) return 0;
    const uint8_t* info = header.data();
    if (!TakesDirectPath(info)) {
      file.reset();
      return LoadBmpWithCodec(path, picture, progress);
    }
    DirectLayout layout;
    if (!AcceptDirectBitmap(file.get(), info, &layout) || !picture->Create(layout.width, layout.height)) return 0;
    ReportRange(progress, 0, layout.height);
    picture->SetFilePath(path);
    picture->SetFormatName(GetFormatName(BitmapFormatWord(path, false)));
    picture->SetBitCount(ReadLe16(info + kBitCount));
    // A load that fails from here on leaves the picture empty rather than holding a half-read block.
    const int result = ReadDirectPixels(file.get(), info, layout, picture, progress);
    if (result != 1) picture->Clear();
    return result;
  });
}

int GetBmpInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    FileHandle file;
    std::vector<uint8_t> header;
    if (!OpenBitmapFile(path, &file, &header)) return 0;
    const uint8_t* info = header.data();
    // The size is told only of a bitmap its reader opens: the direct path's checks, or the codec's.
    DirectLayout layout;
    if (TakesDirectPath(info) ? !AcceptDirectBitmap(file.get(), info, &layout) : !CodecTakesBitmap(path)) return 0;
    uint32_t compression = ReadLe32(info + kCompression);
    if (width) *width = Field32(info, kWidth);
    if (height) *height = Field32(info, kHeight);
    if (bits) *bits = ReadLe16(info + kBitCount);
    StoreFormatName(name, GetFormatName(BitmapFormatWord(path, compression == 1 || compression == 2)));
    return 1;
  });
}

int LoadBmpWithCodec(const char* path, CPicture* picture, ProgressOps* progress) {
  FileHandle file;
  std::vector<uint8_t> header;
  if (picture == nullptr || !OpenBitmapFile(path, &file, &header)) return 0;
  const uint32_t compression = ReadLe32(header.data() + kCompression);
  file.reset();

  std::ifstream input(path, std::ios::binary);
  if (!input) return 0;
  BmpReader reader;
  CodecBitmap bitmap;
  SetCodecProgress(progress);
  reader.progress = CodecProgressAdapter;
  reader.callerWord = 0;
  SetRememberedTotal(100);
  ReportRange(progress, 0, 100);
  // Damaged data keeps the rows decoded before it; a cancel ends the load.
  try {
    reader.ReadImage(input, bitmap);
  } catch (const EGraphicsAbort&) {
    return 0;
  } catch (...) {
  }
  if (CodecJobCancelled() || reader.RowsStored() == 0 ||
      !CodecBitmapToPicture(picture, &bitmap, -1, reader.RowsWritten()))
    return 0;
  picture->SetFilePath(path);
  picture->SetFormatName(GetFormatName(BitmapFormatWord(path, compression == 1 || compression == 2)));
  return 1;
}
