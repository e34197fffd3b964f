#include "formats/pnm_reader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/picture.h"
#include "picture/string_utils.h"

namespace {

constexpr int kHeaderTokenLength = 64;
constexpr long kMaxOneByteSample = 255;
constexpr long kMaxSample = 65535;

struct PnmHeader {
  int kind = 0;
  bool binary = false;
  long width = 0;
  long height = 0;
  long maxval = 1;
};

// Drops a comment: everything up to and including the next line feed.
void SkipComment(CByteReader& in) {
  for (int c = in.Byte(); c >= 0 && c != '\n'; c = in.Byte()) {
  }
}

// The next byte of plain data, passing over blanks and comments; -1 at the end of the file.
int NextPlainDataByte(CByteReader& in) {
  int c = in.Byte();
  while (c >= 0 && (IsBlankChar(static_cast<char>(c)) || c == '#')) {
    if (c == '#') SkipComment(in);
    c = in.Byte();
  }
  return c;
}

// The bytes of plain data (what the plain readers take as pixels and samples: never blanks or comments) from
// the reader's position, which is kept, counted until `enough` answers true of the count (asked every few
// thousand bytes) or the file ends.
template <class Enough>
uint64_t PlainDataBytes(CByteReader& in, Enough enough) {
  const uint64_t start = in.Position();
  uint64_t bytes = 0;
  while (NextPlainDataByte(in) >= 0)
    if (++bytes % 4096 == 0 && enough(bytes)) break;
  in.SeekTo(start);
  return bytes;
}

// Leading decimal digits as a number, capped well above any accepted value; 0 when there are none.
long TokenNumber(const std::string& token) {
  long value = 0;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = std::min(value * 10 + (c - '0'), 1000000000L);
  }
  return value;
}

// Channel level of a sample: (v / maxval) x 255 in floating point, clamped and truncated.
inline uint8_t ScaleSample(long value, long maxval) {
  double level = static_cast<double>(value) / static_cast<double>(maxval) * 255.0;
  return static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
}

const char* KindText(int kind) {
  switch (kind) {
    case kPnmBitmap: return "PBM - Portable Bitmap. Palette : Monochrome.";
    case kPnmGraymap: return "PGM - Portable Graymap. Palette : Grayscale.";
    default: return "PPM - Portable Pixel Mal. Palette : True Color.";
  }
}

bool ReadHeader(CByteReader& in, int kind, PnmHeader* header) {
  std::string token;
  if (ReadPnmToken(in, token, kHeaderTokenLength) != 2 || (token[0] != 'P' && token[0] != 'p')) return false;
  if (token[1] == '0' + kind - 3) {
    header->binary = false;
  } else if (token[1] == '0' + kind) {
    header->binary = true;
  } else {
    return false;
  }
  header->kind = kind;
  if (!ReadPnmToken(in, token, kHeaderTokenLength)) return false;
  header->width = TokenNumber(token);
  if (!ReadPnmToken(in, token, kHeaderTokenLength)) return false;
  header->height = TokenNumber(token);
  if (kind != kPnmBitmap) {
    if (!ReadPnmToken(in, token, kHeaderTokenLength)) return false;
    header->maxval = TokenNumber(token);
  }
  if (header->width < 1 || header->width > kMaxPictureSide || header->height < 1 || header->height > kMaxPictureSide)
    return false;
  // A maxval of 0 has no levels to scale.
  return header->maxval >= 1 && header->maxval <= kMaxSample;
}

// The row readers store the pixels the file holds; those of a file that ends early stay black as the
// picture was made. They answer false only when progress asks to stop.

// Plain bitmap rows: every 0 or 1 is one pixel, whether or not separators stand between them.
bool ReadPlainBitmap(CByteReader& in, const PnmHeader& header, CPicture* picture, ProgressOps* progress) {
  for (int y = 0; y < header.height; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return false;
    uint8_t* out = picture->GetRow(y);
    for (int x = 0; x < header.width; ++x, out += 3) {
      const int c = NextPlainDataByte(in);
      if (c < 0) return true;
      out[0] = out[1] = out[2] = c == '1' ? 0 : 255;
    }
  }
  return true;
}

bool ReadPlainSamples(CByteReader& in, const PnmHeader& header, CPicture* picture, ProgressOps* progress) {
  const int samples = header.kind == kPnmPixmap ? 3 : 1;
  std::string token;
  for (int y = 0; y < header.height; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return false;
    uint8_t* out = picture->GetRow(y);
    for (int x = 0; x < header.width; ++x, out += 3) {
      uint8_t level[3];
      for (int s = 0; s < samples; ++s) {
        if (!ReadPnmToken(in, token, kHeaderTokenLength)) return true;
        level[s] = ScaleSample(TokenNumber(token), header.maxval);
      }
      if (samples == 1) level[1] = level[2] = level[0];
      out[0] = level[2];
      out[1] = level[1];
      out[2] = level[0];
    }
  }
  return true;
}

bool ReadBinaryRows(CByteReader& in, const PnmHeader& header, CPicture* picture, ProgressOps* progress) {
  const int width = static_cast<int>(header.width);
  // Samples above 255 levels take two bytes, most significant first.
  const int sampleBytes = header.maxval > kMaxOneByteSample ? 2 : 1;
  const int samples = header.kind == kPnmPixmap ? 3 : 1;
  const size_t rowBytes = header.kind == kPnmBitmap ? (static_cast<size_t>(width) + 7) / 8
                                                    : static_cast<size_t>(width) * samples * sampleBytes;
  std::vector<uint8_t> data(rowBytes);
  // Levels of every value a sample can hold; values above maxval come out at full level.
  std::vector<uint8_t> levels(sampleBytes == 2 ? 65536 : 256);
  for (size_t v = 0; v < levels.size(); ++v) levels[v] = ScaleSample(static_cast<long>(v), header.maxval);
  for (int y = 0; y < header.height; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return false;
    const size_t got = static_cast<size_t>(in.ReadUpTo(data.data(), rowBytes));
    if (got == 0) break;
    // The pixels (for two-byte samples, the samples) of the row that the file holds.
    const size_t held = header.kind == kPnmBitmap ? std::min<size_t>(width, 8 * got)
                        : sampleBytes == 2         ? got / 2
                                                   : got / samples;
    uint8_t* out = picture->GetRow(y);
    const uint8_t* in8 = data.data();
    if (header.kind == kPnmBitmap) {
      for (size_t x = 0; x < held; ++x, out += 3)
        out[0] = out[1] = out[2] = (in8[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
    } else if (sampleBytes == 2) {
      for (size_t i = 0; i < held; ++i) {
        const int v = (in8[2 * i] << 8) | in8[2 * i + 1];
        uint8_t* channel = out + 3 * (i / samples);
        if (samples == 1)
          channel[0] = channel[1] = channel[2] = levels[v];
        else
          channel[2 - i % 3] = levels[v];
      }
    } else if (header.kind == kPnmGraymap) {
      for (size_t x = 0; x < held; ++x, out += 3) out[0] = out[1] = out[2] = levels[in8[x]];
    } else {
      for (size_t x = 0; x < held; ++x, out += 3, in8 += 3) {
        out[0] = levels[in8[2]];
        out[1] = levels[in8[1]];
        out[2] = levels[in8[0]];
      }
    }
  }
  return true;
}

}  // namespace

int ReadPnmToken(CByteReader& in, std::string& text, int maximum) {
  text.clear();
  int c = NextPlainDataByte(in);
  while (c >= 0 && (maximum < 0 || static_cast<int>(text.size()) < maximum)) {
    if (c == '#') {
      SkipComment(in);
      c = in.Byte();
      while (c >= 0 && IsBlankChar(static_cast<char>(c))) c = in.Byte();
      continue;
    }
    if (IsBlankChar(static_cast<char>(c))) {
      in.Unread();  // the separator stays for the caller
      break;
    }
    text.push_back(static_cast<char>(c));
    c = in.Byte();
  }
  if (c >= 0 && maximum >= 0 && static_cast<int>(text.size()) >= maximum) in.Unread();
  return static_cast<int>(text.size());
}

namespace {

int ReadPnmFileBody(int kind, const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height,
                    int* bits, char* name) {
  if (kind != kPnmBitmap && kind != kPnmGraymap && kind != kPnmPixmap) return 0;
  CByteReader in;
  PnmHeader header;
  if (!in.Open(path) || !ReadHeader(in, kind, &header)) return 0;
  const std::string description = std::string(KindText(kind)) + (header.binary ? "Mode : Binary." : "Mode : ASCII.");
  // Exactly one separator ends a binary header, so a first sample of 0, 9, 10, 13 or 32 stays a sample; a
  // carriage return and line feed pair counts as one.
  if (header.binary) {
    const int separator = in.Byte();
    if (separator < 0 || !IsBlankChar(static_cast<char>(separator))) return 0;
    if (separator == '\r' && in.Byte() != '\n') in.Unread();
  }
  // Each sample takes at least one byte (a bit for binary bitmaps). A file too short for its picture opens
  // with the rows it holds while the picture fits the samples' bytes; beyond that, or with no byte of samples at all
  // (a plain header's separator is still unread), it is refused before a picture is made for it, and its
  // size is not told.
  const uint64_t pixels = static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
  const uint64_t samples = kind == kPnmPixmap ? 3 * pixels : pixels;
  const uint64_t needed = kind == kPnmBitmap && header.binary ? pixels / 8 : samples;
  if (in.Remaining() < (header.binary ? 1u : 2u)) return 0;
  const auto enough = [&](uint64_t bytes) {
    return bytes >= needed ||
           PictureFitsFile(static_cast<int64_t>(bytes), static_cast<int>(header.width), static_cast<int>(header.height));
  };
  // The bytes of samples: the rest of a binary file; those of a plain file outside blanks and comments.
  const uint64_t held = header.binary ? in.Remaining() : PlainDataBytes(in, enough);
  if (held == 0 || !enough(held)) return 0;
  if (width) *width = static_cast<int>(header.width);
  if (height) *height = static_cast<int>(header.height);
  if (bits) *bits = kind == kPnmBitmap ? 1 : kind == kPnmGraymap ? 8 : 24;
  StoreFormatName(name, description.c_str());
  if (picture == nullptr) return 1;

  if (!picture->Create(static_cast<int>(header.width), static_cast<int>(header.height))) return 0;
  if (kind == kPnmBitmap) {
    const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
    picture->SetPaletteSize(2);
    picture->SetPaletteEntry(0, black);
    picture->SetPaletteEntry(1, white);
  }
  ReportRange(progress, 0, static_cast<int>(header.height));
  const bool read = header.binary        ? ReadBinaryRows(in, header, picture, progress)
                    : kind == kPnmBitmap ? ReadPlainBitmap(in, header, picture, progress)
                                         : ReadPlainSamples(in, header, picture, progress);
  if (!read) return 0;
  picture->SetFormatName(description.c_str());
  return 1;
}

}  // namespace

int ReadPnmFile(int kind, const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height,
                int* bits, char* name) {
  return ReadWithoutThrowing([&] { return ReadPnmFileBody(kind, path, picture, progress, width, height, bits, name); });
}

int LoadPbmFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return picture ? ReadPnmFile(kPnmBitmap, path, picture, progress, nullptr, nullptr, nullptr, nullptr) : 0;
}
int LoadPgmFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return picture ? ReadPnmFile(kPnmGraymap, path, picture, progress, nullptr, nullptr, nullptr, nullptr) : 0;
}
int LoadPpmFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return picture ? ReadPnmFile(kPnmPixmap, path, picture, progress, nullptr, nullptr, nullptr, nullptr) : 0;
}
int GetPnmInfo(int kind, const char* path, int* width, int* height, int* bits, char* name) {
  return ReadPnmFile(kind, path, nullptr, nullptr, width, height, bits, name);
}
int GetPbmInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return GetPnmInfo(kPnmBitmap, path, width, height, bits, name);
}
int GetPgmInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return GetPnmInfo(kPnmGraymap, path, width, height, bits, name);
}
int GetPpmInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return GetPnmInfo(kPnmPixmap, path, width, height, bits, name);
}
