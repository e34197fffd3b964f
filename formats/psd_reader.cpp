#include "formats/psd_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr int kHeaderSize = 26;
constexpr int kModeGrey = 1, kModeIndexed = 2, kModeRgb = 3, kModeDuotone = 8;
constexpr uint32_t kColourTableSize = 768;

struct PsdHeader {
  int channels = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  int mode = 0;
};

bool ReadHeader(CByteReader& in, PsdHeader* header) {
  uint8_t bytes[kHeaderSize];
  if (!in.Read(bytes, sizeof bytes) || std::memcmp(bytes, "8BPS", 4) != 0 || ReadBe16(bytes + 4) != 1) return false;
  header->channels = ReadBe16(bytes + 12);
  const uint32_t height = ReadBe32(bytes + 14), width = ReadBe32(bytes + 18);
  header->depth = ReadBe16(bytes + 22);
  header->mode = ReadBe16(bytes + 24);
  if (header->mode != kModeGrey && header->mode != kModeIndexed && header->mode != kModeRgb &&
      header->mode != kModeDuotone)
    return false;
  // Samples are read as single bytes; RGB needs its three colour channels.
  if (header->depth != 8 || header->channels < (header->mode == kModeRgb ? 3 : 1)) return false;
  if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide) return false;
  header->width = static_cast<int>(width);
  header->height = static_cast<int>(height);
  return true;
}

std::string Description(const PsdHeader& header) {
  std::string text = "PSD : Adobe Photoshop File Format.";
  switch (header.mode) {
    case kModeGrey: return text + " Mode : Gray scale.";
    case kModeIndexed: return text + " Mode : Indexed Palette (" + std::to_string(1 << header.depth) + ").";
    case kModeRgb: return text + " Mode : RGB.";
    default: return text + " Mode : Duotone.";
  }
}

// Stores one channel row: grey and duotone levels, palette colours, or one colour component of RGB.
void StoreChannelRow(const PsdHeader& header, int channel, const uint8_t* samples, const uint8_t* palette,
                     uint8_t* row) {
  const int width = header.width;
  if (header.mode == kModeRgb) {
    if (channel > 2) return;
    uint8_t* out = row + (2 - channel);
    for (int x = 0; x < width; ++x, out += 3) *out = samples[x];
  } else if (channel == 0) {
    for (int x = 0; x < width; ++x, row += 3) {
      if (header.mode == kModeIndexed) {
        std::memcpy(row, palette + 3 * samples[x], 3);
      } else {
        row[0] = row[1] = row[2] = samples[x];
      }
    }
  }
}

}  // namespace

bool ReadPsdBlock(CByteReader& in, std::vector<uint8_t>* block) {
  uint32_t length = 0;
  if (!in.Be32(&length) || length > in.Remaining()) return false;
  block->resize(length);
  return in.Read(block->data(), length);
}

namespace {

int ReadPsdFileBody(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                    char* name) {
  CByteReader in;
  PsdHeader header;
  if (!in.Open(path) || !ReadHeader(in, &header)) return 0;
  std::string description = Description(header);
  std::vector<uint8_t> colourData;
  if (!ReadPsdBlock(in, &colourData)) return 0;
  uint8_t palette[3 * 256];
  const int count = 1 << header.depth;
  if (header.mode == kModeIndexed) {
    if (colourData.size() != kColourTableSize) return 0;
    for (int i = 0; i < count; ++i) {
      palette[3 * i] = colourData[2 * count + i];
      palette[3 * i + 1] = colourData[count + i];
      palette[3 * i + 2] = colourData[i];
    }
  } else {
    for (int i = 0; i < count; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i);
  }
  // Image resources, then layer and mask information: skipped.
  for (int section = 0; section < 2; ++section) {
    uint32_t length = 0;
    if (!in.Be32(&length) || !in.Skip(length)) return 0;
  }
  uint32_t compression = 0;
  if (!in.Be16(&compression)) return 0;
  // Only raw and PackBits data are read; the later deflate methods are not.
  if (compression > 1) return 0;
  description += compression == 1 ? " Compression : Run Legngth Encoding." : " Compression : none.";
  const uint64_t rows = static_cast<uint64_t>(header.channels) * header.height;
  // Raw rows take their width, PackBits rows a two-byte count each. A file whose data does not code every
  // sample of the channels the picture shows (raw rows it does not hold, or PackBits rows that end first)
  // opens with the rows it holds while the picture fits the bytes of its image data; beyond that, or when its counts are cut or
  // no byte of samples follows them, it is refused before a picture is made for it.
  const int storedChannels = header.mode == kModeRgb ? 3 : 1;
  if (compression == 1 && !in.Skip(2 * rows)) return 0;
  if (in.AtEnd()) return 0;
  // The row counts code no sample (the reader takes each row's packets as they come): only the bytes behind
  // them count.
  const bool fits = PictureFitsFile(static_cast<int64_t>(in.Remaining()), header.width, header.height);
  if (compression == 0 && rows * header.width > in.Remaining() && !fits) return 0;
  if (compression == 1 && !fits &&
      !PackedRowsWhole(in, static_cast<uint64_t>(storedChannels) * header.height, static_cast<size_t>(header.width)))
    return 0;
  // The size is told only of a file the reading takes.
  if (picture == nullptr) {
    if (width) *width = header.width;
    if (height) *height = header.height;
    if (bits) *bits = header.mode == kModeRgb ? 24 : header.mode == kModeIndexed ? header.depth : 8;
    StoreFormatName(name, Description(header).c_str());
    return 1;
  }

  if (!picture->Create(header.width, header.height)) return 0;
  if (header.mode != kModeRgb) {
    picture->SetPaletteSize(count);
    for (int i = 0; i < count; ++i) picture->SetPaletteEntry(i, palette + 3 * i);
  }

  std::vector<uint8_t> samples(static_cast<size_t>(header.width));
  ReportRange(progress, 0, static_cast<int>(rows));
  int channelRow = 0;
  // Channels beyond those stored are read and not stored; once the file has ended they need no reading.
  for (int c = 0; c < header.channels && !(c >= storedChannels && in.AtEnd()); ++c) {
    for (int y = 0; y < header.height; ++y, ++channelRow) {
      if (channelRow % 10 == 0 && !ReportStep(progress, channelRow)) return 0;
      // Samples a cut file does not hold are 0: black, or palette entry 0.
      std::fill(samples.begin(), samples.end(), uint8_t{0});
      if (compression == 0) {
        in.ReadUpTo(samples.data(), samples.size());
      } else {
        UnpackBits(in, samples.data(), samples.size());
      }
      StoreChannelRow(header, c, samples.data(), palette, picture->GetRow(y));
    }
  }
  picture->SetFormatName(description.c_str());
  return 1;
}

}  // namespace

int ReadPsdFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                char* name) {
  return ReadWithoutThrowing([&] { return ReadPsdFileBody(path, picture, progress, width, height, bits, name); });
}

int LoadPsdFile(const char* path, CPicture* picture, ProgressOps* progress) {
  if (picture == nullptr) return 0;
  return ReadPsdFile(path, picture, progress, nullptr, nullptr, nullptr, nullptr);
}

int GetPsdInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadPsdFile(path, nullptr, nullptr, width, height, bits, name);
}
