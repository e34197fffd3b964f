#include "formats/tga_reader.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr int kTgaHeaderSize = 18;
// One unused byte then 256 entries of three bytes.
constexpr int kTgaPaletteBlockSize = 1 + 256 * 3;

// Walks the picture's rows in file order, counting the rows entered for progress.
class CTgaRowCursor {
 public:
  CTgaRowCursor(CPicture* picture, const TgaHeader& header, ProgressOps* progress)
      : picture_(picture), progress_(progress), height_(header.height), step_(header.bottomFirst ? -1 : 1),
        next_(header.bottomFirst ? header.height - 1 : 0) {}

  // Enters the next row in file order; false when it lies outside the picture or progress asks to stop.
  bool Enter() {
    if (next_ < 0 || next_ >= height_) return false;
    if (entered_ % 10 == 0 && !ReportStep(progress_, entered_)) return false;
    row_ = picture_->GetRow(next_);
    alpha_ = picture_->HasAlpha() ? picture_->GetAlphaRow(next_) : nullptr;
    next_ += step_;
    ++entered_;
    return true;
  }
  uint8_t* Row() const { return row_; }
  uint8_t* AlphaRow() const { return alpha_; }
  int Entered() const { return entered_; }

 private:
  CPicture* picture_;
  ProgressOps* progress_;
  int height_;
  int step_;
  int next_;
  int entered_ = 0;
  uint8_t* row_ = nullptr;
  uint8_t* alpha_ = nullptr;
};

// Stores one pixel value of the file's depth at column x.
inline void StorePixel(const uint8_t* value, int depth, const uint8_t* palette, uint8_t* row, uint8_t* alpha,
                       int x) {
  uint8_t* out = row + 3 * x;
  if (depth == 8) {
    std::memcpy(out, palette + 3 * value[0], 3);
  } else {
    std::memcpy(out, value, 3);
    if (depth == 32) alpha[x] = value[3];
  }
}

int LoadRaw(std::FILE* file, const TgaHeader& header, CPicture* picture, const uint8_t* palette,
            ProgressOps* progress) {
  CTgaRowCursor cursor(picture, header, progress);
  const int width = header.width;
  // One row of file pixels at a time: 4 bytes a pixel at 32 bits, one index at 8.
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * (header.depth == 32 ? 4 : 1));
  bool stored = false;
  bool ended = false;
  for (int r = 0; r < header.height; ++r) {
    if (!cursor.Enter()) return 0;
    uint8_t* row = cursor.Row();
    if (header.depth == 24) {
      stored |= std::fread(row, 1, static_cast<size_t>(width) * 3, file) > 0;
    } else if (header.depth == 32) {
      int got = static_cast<int>(std::fread(buffer.data(), 1, buffer.size(), file) / 4);
      stored |= got > 0;
      for (int x = 0; x < got; ++x) StorePixel(buffer.data() + 4 * x, 32, nullptr, row, cursor.AlphaRow(), x);
    } else {
      // What the file lacks stays index 0.
      const size_t got = ended ? 0 : std::fread(buffer.data(), 1, buffer.size(), file);
      stored |= got > 0;
      ended = got < buffer.size();
      std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), uint8_t{0});
      for (int x = 0; x < width; ++x) std::memcpy(row + 3 * x, palette + 3 * buffer[x], 3);
    }
  }
  return stored ? 1 : 0;
}

int LoadRunLength(std::FILE* file, const TgaHeader& header, CPicture* picture, const uint8_t* palette,
                  ProgressOps* progress) {
  CBufferedInput input(file);
  CTgaRowCursor cursor(picture, header, progress);
  const int width = header.width;
  const int depth = header.depth;
  const size_t pixelBytes = static_cast<size_t>(depth / 8);
  int x = width;  // no row entered yet
  uint8_t value[4] = {0, 0, 0, 0};
  // Packets until the picture is full or the data ends; a premature end keeps the rows stored so far.
  while (!(cursor.Entered() == header.height && x == width)) {
    const int head = input.NextByte();
    if (head < 0) break;
    int count = (head & 127) + 1;
    const bool repeat = (head & 128) != 0;
    if (repeat) {
      if (input.Ensure(pixelBytes) < pixelBytes) break;
      std::memcpy(value, input.Data(), pixelBytes);
      input.Skip(pixelBytes);
    } else {
      const size_t available = input.Ensure(count * pixelBytes);
      if (available < count * pixelBytes) count = static_cast<int>(available / pixelBytes);  // whole pixels left
      if (count == 0) break;
    }
    // The packet's pixels in spans that end at row ends. A new row is entered only when a pixel must be
    // stored, so a packet that ends exactly at the end of the picture is fine.
    while (count > 0) {
      if (x == width) {
        if (!cursor.Enter()) return 0;
        x = 0;
      }
      const int n = std::min(count, width - x);
      uint8_t* row = cursor.Row();
      uint8_t* alpha = cursor.AlphaRow();
      if (repeat) {
        for (int i = 0; i < n; ++i) StorePixel(value, depth, palette, row, alpha, x + i);
      } else if (depth == 24) {
        std::memcpy(row + 3 * x, input.Data(), 3 * static_cast<size_t>(n));
        input.Skip(3 * static_cast<size_t>(n));
      } else {
        for (int i = 0; i < n; ++i, input.Skip(pixelBytes))
          StorePixel(input.Data(), depth, palette, row, alpha, x + i);
      }
      x += n;
      count -= n;
    }
  }
  return cursor.Entered() > 0 ? 1 : 0;
}

}  // namespace

int ReadTgaFileHeader(std::FILE* file, TgaHeader* header) {
  uint8_t bytes[kTgaHeaderSize];
  if (!ReadExactly(file, bytes, sizeof bytes)) return 0;
  int idLength = bytes[0];
  int descriptorOrder = bytes[17] >> 4;
  if (bytes[1] != 0 || (bytes[2] != 2 && bytes[2] != 10)) return 0;
  if (bytes[16] != 8 && bytes[16] != 24 && bytes[16] != 32) return 0;
  if (descriptorOrder != 0 && descriptorOrder != 2) return 0;
  if (idLength > 0 && std::fseek(file, idLength, SEEK_CUR) != 0) return 0;
  header->imageType = bytes[2];
  header->depth = bytes[16];
  header->width = ReadLe16(bytes + 12);
  header->height = ReadLe16(bytes + 14);
  header->bottomFirst = descriptorOrder == 0;
  return 1;
}

std::vector<uint8_t> ReadTgaPalette(const char* path) {
  FileHandle file = OpenReadFile(path);
  TgaHeader header;
  if (!file || !ReadTgaFileHeader(file.get(), &header) || header.depth != 8) return {};
  uint8_t block[kTgaPaletteBlockSize];
  if (!ReadExactly(file.get(), block, sizeof block)) return {};
  return std::vector<uint8_t>(block + 1, block + sizeof block);
}

namespace {

// The pixels that run-length packets from the file's position code before the data ends, counted until they
// reach `most`, past it when the last packet counted passes it; a raw packet cut short codes its whole
// pixels.
int64_t RunLengthPixels(std::FILE* file, size_t pixelBytes, int64_t most) {
  CBufferedInput input(file);
  int64_t coded = 0;
  while (coded < most) {
    const int head = input.NextByte();
    if (head < 0) break;
    const size_t count = static_cast<size_t>(head & 127) + 1;
    const bool repeat = (head & 128) != 0;
    const size_t bytes = repeat ? pixelBytes : count * pixelBytes;
    const size_t held = input.Ensure(bytes);
    coded += static_cast<int64_t>(repeat ? (held < bytes ? 0 : count) : held / pixelBytes);
    if (held < bytes) break;
    input.Skip(held);
  }
  return coded;
}

// Whether the reader opens the file, which stands behind its header (where it is left): a picture of at least
// one pixel whose data gives its first row a pixel and whose run-length packets do not pass its end, and either
// a picture no larger than a cut file of its pixel data may make or data that codes every pixel (every raw
// pixel held, or run-length packets that cover the picture).
bool AcceptTgaFile(std::FILE* file, const TgaHeader& header) {
  if (header.width == 0 || header.height == 0) return false;
  const int64_t length = FileLength(file);
  const long position = std::ftell(file);
  if (length < 0 || position < 0) return false;
  const int64_t palette = header.depth == 8 ? kTgaPaletteBlockSize : 0;
  const int64_t available = length - position - palette;
  const int64_t pixels = static_cast<int64_t>(header.width) * header.height, pixelBytes = header.depth / 8;
  const bool runLength = header.imageType == 10;
  const int64_t firstPixel = runLength ? 1 + pixelBytes : header.depth == 32 ? 4 : 1;
  if (available < firstPixel) return false;
  const bool fits = PictureFitsFile(available, header.width, header.height);
  if (!runLength) return fits || available >= pixels * pixelBytes;
  if (std::fseek(file, static_cast<long>(palette), SEEK_CUR) != 0) return false;
  const int64_t coded = RunLengthPixels(file, static_cast<size_t>(pixelBytes), pixels);
  if (std::fseek(file, position, SEEK_SET) != 0) return false;
  // A last packet that passes the picture's end makes the reader refuse the file.
  return coded <= pixels && (fits || coded == pixels);
}

// Fills the freshly made picture from the file, which stands at the palette or the pixel data.
int LoadTgaPixels(const char* path, std::FILE* file, const TgaHeader& header, CPicture* picture,
                  ProgressOps* progress) {
  picture->SetFilePath(path);
  picture->SetFormatName(GetFormatName("TGA"));
  picture->SetBitCount(header.depth);
  ReportRange(progress, 0, header.height);

  std::vector<uint8_t> palette;
  if (header.depth == 8) {
    palette = ReadTgaPalette(path);
    if (palette.empty()) return 0;
    picture->SetPaletteSize(256);
    for (int i = 0; i < 256; ++i) picture->SetPaletteEntry(i, palette.data() + 3 * i);
    if (std::fseek(file, kTgaPaletteBlockSize, SEEK_CUR) != 0) return 0;
  }
  if (header.depth == 32 && !picture->HasAlpha() && !picture->CreateAlpha()) return 0;

  if (header.imageType == 2) return LoadRaw(file, header, picture, palette.data(), progress);
  return LoadRunLength(file, header, picture, palette.data(), progress);
}

}  // namespace

int LoadTgaFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (picture == nullptr) return 0;
    FileHandle file = OpenReadFile(path);
    TgaHeader header;
    if (!file || !ReadTgaFileHeader(file.get(), &header)) return 0;
    if (!AcceptTgaFile(file.get(), header)) return 0;
    if (!picture->Create(header.width, header.height)) return 0;
    // A load that fails from here on leaves the picture empty rather than holding a half-read block.
    const int result = LoadTgaPixels(path, file.get(), header, picture, progress);
    if (result != 1) picture->Clear();
    return result;
  });
}

int GetTgaInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    FileHandle file = OpenReadFile(path);
    TgaHeader header;
    if (!file || !ReadTgaFileHeader(file.get(), &header) || !AcceptTgaFile(file.get(), header)) return 0;
    if (width) *width = header.width;
    if (height) *height = header.height;
    if (bits) *bits = header.depth;
    StoreFormatName(name, GetFormatName("TGA"));
    return 1;
  });
}
