/*
 * Keeps a picture as one bottom-up 24-bit DIB block with its header in front, an optional separate
 * alpha plane, and facts such as bit count and palette that describe the picture without changing
 * its pixels. Create, AdoptPixels and a same-size Copy go through DescribeBlock, which writes the
 * header and lets BuildRowPointers aim bits_ and rows_ into the block. Those pointers are valid
 * only as long as dib_ holds that block, so they change together. LoadDib has ReadDibLayout check
 * a foreign DIB completely before any row is converted.
 */
#include "picture/picture.h"

#include <algorithm>
#include <cstring>

#include "picture/byte_order.h"
#include "picture/picture_memory.h"
#include "picture/progress_report.h"
#include "platform/large_blocks.h"

namespace {

// The static inside the function is built at the first call, so a picture constructed during
// static initialisation already finds the text.
std::string& DefaultCreator() {
  static std::string text = "Orvex Ky R1.2 From Brelix Inc. (FR.)";
  return text;
}

// One colour channel described by a bit mask of a 16- or 32-bit DIB pixel.
struct ChannelMask {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Finds the lowest run of ones: 0x03E0 gives shift 5 and bits 5. A zero mask has to leave early,
  // since the first loop would find no bit to stop at; Extract then yields 0.
  explicit ChannelMask(uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0) ++bits;
  }
  // Scales the channel to 8 bits by shifting alone. A full 5-bit value becomes 31 << 3 = 248, and
  // a 10-bit value loses its two lowest bits.
  uint8_t Extract(uint32_t pixel) const {
    if (bits == 0) return 0;
    uint32_t value = (pixel & mask) >> shift;
    return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
  }
};

}  // namespace

CPicture::CPicture() { info_.creatorText = DefaultCreator(); }

CPicture::~CPicture() = default;

// Pictures that already exist keep their text, because the constructor copies the default.
void CPicture::SetDefaultCreatorText(const std::string& text) { DefaultCreator() = text; }

const std::string& CPicture::DefaultCreatorText() { return DefaultCreator(); }

// Creator text and resolution are not reset. bits_ and rows_ go together with dib_ because they
// point into it.
void CPicture::Clear() {
  dib_.reset();
  bits_ = nullptr;
  alpha_.reset();
  rows_.clear();
  palette_.clear();
  paletteCount_ = 0;
  info_.width = info_.height = 0;
  info_.bitCount = 0;
  info_.dibSize = info_.stride = 0;
  info_.formatName = kRawMemoryName;
  info_.filePath.clear();
}

int CPicture::Create(int width, int height) {
  // A picture that already has this size is left entirely alone, so its old pixels, alpha plane,
  // palette and texts remain. Callers that need blank pixels cannot rely on Create for them.
  if (dib_ && width == info_.width && height == info_.height) return 1;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    Clear();
    return 0;
  }
  // The picture stays as it was until its new block exists: a refused size loses nothing.
  if (!PictureFitsMemory(width, height)) return 0;
  const size_t imageSize = static_cast<size_t>(ComputeDibStride(24, width)) * static_cast<size_t>(height);
  MallocBlock block(static_cast<uint8_t*>(platform::AllocateZeroedBlock(kDibHeaderSize + imageSize)));
  if (!block) {
    NoteFailedPictureAllocation(width, height);
    return 0;
  }
  // The row vector may throw, so it is allocated while the old picture is still whole. From Clear
  // onwards nothing more is allocated.
  std::vector<uint8_t*> rows(static_cast<size_t>(height));
  Clear();
  dib_ = std::move(block);
  DescribeBlock(width, height, std::move(rows));
  return 1;
}

// Takes ownership of a block that must have room for the header plus stride times height bytes;
// the header part is overwritten. With an unchanged size the alpha plane, palette and texts stay,
// otherwise Clear drops them. The block is passed by value, so a refused one is not handed back to
// the caller.
int CPicture::AdoptPixels(MallocBlock block, int width, int height) {
  if (!block || width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  std::vector<uint8_t*> rows(static_cast<size_t>(height));
  if (!(dib_ && width == info_.width && height == info_.height)) Clear();
  dib_ = std::move(block);
  DescribeBlock(width, height, std::move(rows));
  return 1;
}

// Hands the block to the caller and drops the pointers into it. Width and height remain set, so
// pixels must not be accessed until Create or AdoptPixels has supplied another block. Either of
// them then runs Clear, because dib_ is empty, and so discards the alpha plane too.
MallocBlock CPicture::ReleasePixels() {
  bits_ = nullptr;
  rows_.clear();
  return std::move(dib_);
}

// Needs dib_ to be set and rows to hold height elements already, since BuildRowPointers assigns to
// them without resizing. Zeroing the header leaves compression and colour count at 0, which puts
// the pixels directly behind it.
void CPicture::DescribeBlock(int width, int height, std::vector<uint8_t*> rows) {
  const uint32_t stride = ComputeDibStride(24, width);
  const size_t imageSize = static_cast<size_t>(stride) * static_cast<size_t>(height);
  uint8_t* header = dib_.get();
  std::memset(header, 0, kDibHeaderSize);
  WriteLe32(header + 0, kDibHeaderSize);
  WriteLe32(header + 4, static_cast<uint32_t>(width));
  // A positive height marks the rows as stored bottom-up, the order BuildRowPointers relies on.
  WriteLe32(header + 8, static_cast<uint32_t>(height));
  WriteLe16(header + 12, 1);
  WriteLe16(header + 14, 24);
  WriteLe32(header + 20, static_cast<uint32_t>(imageSize));
  info_.width = static_cast<uint16_t>(width);
  info_.height = static_cast<uint16_t>(height);
  info_.bitCount = 24;
  info_.stride = stride;
  info_.dibSize = static_cast<uint32_t>(imageSize + kDibHeaderSize);
  BuildRowPointers(std::move(rows));
}

// An existing plane is kept as it is, whatever fill asks for. The new plane stays local until it
// is filled, so a step report of 0 frees it and leaves the picture without alpha.
int CPicture::CreateAlpha(uint8_t fill, const ProgressOps* progress) {
  if (alpha_) return 1;
  const size_t width = static_cast<size_t>(info_.width);
  MallocBlock plane(static_cast<uint8_t*>(platform::AllocateZeroedBlock(width * info_.height)));
  if (!plane) {
    NoteFailedPictureAllocation(info_.width, info_.height);
    return 0;
  }
  // A fresh block reads as zero already: any other value is written band by band.
  constexpr int kBandRows = 256;
  // With 600 rows the bands are 256, 256 and 88 rows, and progress is reported before each of
  // them.
  for (int top = 0; fill != 0 && top < info_.height; top += kBandRows) {
    if (ReportStep(progress, top) == 0) return 0;
    const int rows = std::min(kBandRows, info_.height - top);
    std::memset(plane.get() + top * width, fill, static_cast<size_t>(rows) * width);
  }
  alpha_ = std::move(plane);
  return 1;
}

void CPicture::BuildRowPointers(std::vector<uint8_t*> rows) {
  if (!dib_) {
    rows_.clear();
    bits_ = nullptr;
    return;
  }
  const uint8_t* header = dib_.get();
  uint32_t headerSize = ReadLe32(header);
  uint32_t compression = ReadLe32(header + 16);
  uint32_t usedColours = ReadLe32(header + 32);
  // Bit-field data has three 4-byte masks between header and pixels, other data a table of 4-byte
  // colours.
  bits_ = dib_.get() + headerSize + (compression == 3 ? 12 : usedColours * 4);
  info_.stride = ComputeDibStride(24, info_.width);
  // rows_[0] is the top row of the image although it lies last in the block: with height 3, the
  // first stored row becomes rows_[2].
  for (int r = 0; r < info_.height; ++r) rows[info_.height - 1 - r] = bits_ + static_cast<size_t>(r) * info_.stride;
  rows_ = std::move(rows);
}

int CPicture::Copy(const CPicture* source) {
  if (source == this) return 1;
  // A picture of the same size keeps its pixel block (previews copy the same size again and again);
  // everything else ends as after a fresh Create.
  const bool sameSize = source != nullptr && source->dib_ && dib_ && source->info_.width == info_.width &&
                        source->info_.height == info_.height;
  if (sameSize) {
    palette_.clear();
    paletteCount_ = 0;
    info_.formatName = kRawMemoryName;
    info_.filePath.clear();
    // A plane that both pictures have is reused: CreateAlpha below returns at once and the copy
    // overwrites it.
    if (!source->alpha_) alpha_.reset();
    // rows_ already has the right length for this height, so it is handed back in without a new
    // allocation.
    DescribeBlock(info_.width, info_.height, std::move(rows_));
  } else if (dib_ && source != nullptr && source->dib_) {
    // A copy of another size is made whole beside this picture, which stays as it was when it cannot be.
    CPicture copy;
    // The inner call goes no deeper, because the local picture has no block yet and takes the last
    // branch.
    if (!copy.Copy(source)) return 0;
    Take(copy);
    return 1;
  } else {
    Clear();
  }
  // By now this picture is cleared. A null source counts as a failure, while a source without
  // pixels is a successful copy of an empty picture.
  if (source == nullptr) return 0;
  if (!source->dib_) return 1;
  if (!Create(source->info_.width, source->info_.height)) return 0;
  // The alpha plane is made before any pixel is written, so that a refused plane leaves the pixels alone.
  if (source->alpha_ && !CreateAlpha()) return 0;
  size_t rowBytes = 3u * info_.width;
  for (int y = 0; y < info_.height; ++y) std::memcpy(rows_[y], source->rows_[y], rowBytes);
  if (source->alpha_) std::memcpy(alpha_.get(), source->alpha_.get(), static_cast<size_t>(info_.width) * info_.height);
  CopyPictureTexts(this, source);
  return 1;
}

// Moves the content over without copying pixels. After the swap source holds this picture's old
// block, which its Clear frees, so source ends up empty.
void CPicture::Take(CPicture& source) {
  // Without this check Clear would wipe the picture being taken.
  if (&source == this) return;
  // Copy keeps this picture's creator text and resolution and records no palette.
  std::string creator = std::move(info_.creatorText);
  const uint32_t resolution = info_.resolution;
  Swap(source);
  source.Clear();
  palette_.clear();
  paletteCount_ = 0;
  info_.creatorText = std::move(creator);
  info_.resolution = resolution;
}

// bits_ and rows_ stay valid because the blocks they point into change owner but not address.
void CPicture::Swap(CPicture& other) noexcept {
  std::swap(dib_, other.dib_);
  std::swap(bits_, other.bits_);
  std::swap(alpha_, other.alpha_);
  std::swap(rows_, other.rows_);
  std::swap(palette_, other.palette_);
  std::swap(paletteCount_, other.paletteCount_);
  std::swap(info_, other.info_);
}

// Both corners belong to the rectangle and may come in either order. On a picture 100 wide,
// columns 90 to 120 are cut to 90 to 99, which makes 10. The caller owns the result.
CPicture* CPicture::CopyRect(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, static_cast<int>(info_.width) - 1);
  y2 = std::min(y2, static_cast<int>(info_.height) - 1);
  // A rectangle wholly outside has crossed over after clamping: columns 120 to 130 of 100 become
  // 120 to 99.
  if (!dib_ || x2 < x1 || y2 < y1) return nullptr;
  auto copy = std::make_unique<CPicture>();
  int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  if (!copy->Create(width, height)) return nullptr;
  copy->info_.formatName = info_.formatName.substr(0, 256);
  copy->info_.filePath = info_.filePath.substr(0, 256);
  for (int y = 0; y < height; ++y) std::memcpy(copy->rows_[y], rows_[y1 + y] + 3 * x1, 3u * width);
  if (alpha_) {
    if (!copy->CreateAlpha()) return nullptr;
    for (int y = 0; y < height; ++y)
      std::memcpy(copy->GetAlphaRow(y), GetAlphaRow(y1 + y) + x1, static_cast<size_t>(width));
  }
  return copy.release();
}

namespace {

// Where the parts of a packed DIB that LoadDib takes lie, and what its header says of them.
struct DibLayout {
  int width = 0;
  int64_t height = 0;
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = 0;
  uint32_t tableCount = 0;
  uint64_t tableOffset = 0;  // the colour table, or the masks of bit-field data
  uint64_t pixelOffset = 0;
  uint64_t sourceStride = 0;
};

// The layout of a DIB block of `size` bytes from its first 40 bytes; false for a block LoadDib does not take.
bool ReadDibLayout(const uint8_t* dib, size_t size, DibLayout* layout) {
  // The fixed fields are read below without further checks, so the first 40 bytes must be present.
  if (dib == nullptr || size < static_cast<size_t>(kDibHeaderSize)) return false;
  const uint32_t headerSize = ReadLe32(dib);
  const int32_t width = static_cast<int32_t>(ReadLe32(dib + 4));
  const int32_t signedHeight = static_cast<int32_t>(ReadLe32(dib + 8));
  const int bitCount = ReadLe16(dib + 14);
  const uint32_t compression = ReadLe32(dib + 16);
  const uint32_t usedColours = ReadLe32(dib + 32);
  if (headerSize < static_cast<uint32_t>(kDibHeaderSize) || headerSize > size) return false;
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
  if (compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32))) return false;
  const bool topDown = signedHeight < 0;
  // Widened before negation, because the lowest 32-bit value has no positive counterpart in 32
  // bits; the size check then refuses it.
  const int64_t height = topDown ? -static_cast<int64_t>(signedHeight) : signedHeight;
  if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide) return false;
  if (usedColours > 256) return false;

  // Zero used colours in an 8-bit DIB means a full table of 256. For deeper pixels a stated table
  // is still counted, so that it can be skipped.
  uint32_t tableCount = usedColours == 0 && bitCount <= 8 ? 1u << bitCount : usedColours;
  uint64_t offset = headerSize;
  if (compression == 3) {
    // Masks follow a 40-byte header; larger headers hold them in place.
    if (headerSize == static_cast<uint32_t>(kDibHeaderSize)) {
      if (size < static_cast<size_t>(kDibHeaderSize) + 12) return false;
      offset += 12;
    } else if (headerSize < static_cast<uint32_t>(kDibHeaderSize) + 12) {
      return false;
    }
    tableCount = usedColours;
  }
  layout->tableOffset = offset;
  offset += static_cast<uint64_t>(tableCount) * 4;
  const uint64_t sourceStride = ComputeDibStride(bitCount, width);
  // This check lets LoadDib read table and rows without bounds tests. An 8-bit DIB of 5 by 2 with
  // a 40-byte header and full table needs 40 + 1024 + 2 * 8 = 1080 bytes.
  if (offset + sourceStride * static_cast<uint64_t>(height) > size) return false;
  layout->width = width;
  layout->height = height;
  layout->topDown = topDown;
  layout->bitCount = bitCount;
  layout->compression = compression;
  layout->tableCount = tableCount;
  layout->pixelOffset = offset;
  layout->sourceStride = sourceStride;
  return true;
}

}  // namespace

// Needs just the first 40 bytes of a DIB and tells how long the whole block has to be. The extent
// is left untouched when the layout is refused.
bool MeasureDib(const uint8_t* header, DibExtent* extent) {
  // Measured as if the block held any number of bytes.
  DibLayout layout;
  if (!ReadDibLayout(header, SIZE_MAX, &layout)) return false;
  extent->pixelOffset = layout.pixelOffset;
  extent->size = layout.pixelOffset + layout.sourceStride * static_cast<uint64_t>(layout.height);
  return true;
}

// A refused layout or a failed Create returns before any pixel is written, so the picture is still
// as it was.
int CPicture::LoadDib(const uint8_t* dib, size_t size) {
  DibLayout layout;
  if (!ReadDibLayout(dib, size, &layout)) return 0;
  const int width = layout.width, bitCount = layout.bitCount;
  const int64_t height = layout.height;
  const bool topDown = layout.topDown;
  const uint32_t tableCount = layout.tableCount;
  uint32_t redMask = 0x7C00, greenMask = 0x03E0, blueMask = 0x001F;
  if (layout.compression == 3) {
    // One offset serves both header kinds: the masks directly follow a 40-byte header, and a
    // larger header holds them at the same place.
    const uint8_t* masks = dib + kDibHeaderSize;
    redMask = ReadLe32(masks);
    greenMask = ReadLe32(masks + 4);
    blueMask = ReadLe32(masks + 8);
  } else if (bitCount == 32) {
    redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF;
  }
  const uint8_t* table = dib + layout.tableOffset;
  const uint64_t sourceStride = layout.sourceStride;
  const uint8_t* source = dib + layout.pixelOffset;

  if (!Create(width, static_cast<int>(height))) return 0;
  const ChannelMask red(redMask), green(greenMask), blue(blueMask);
  for (int r = 0; r < height; ++r) {
    const uint8_t* in = source + sourceStride * static_cast<uint64_t>(r);
    // The first source row is the bottom one unless the height was negative.
    uint8_t* out = rows_[topDown ? r : height - 1 - r];
    switch (bitCount) {
      case 8:
        for (int x = 0; x < width; ++x, out += 3) {
          uint32_t index = in[x];
          // An index past the table becomes black instead of reading into the pixel data.
          if (index < tableCount) {
            std::memcpy(out, table + 4 * index, 3);
          } else {
            out[0] = out[1] = out[2] = 0;
          }
        }
        break;
      case 16:
        for (int x = 0; x < width; ++x, out += 3) {
          uint32_t pixel = ReadLe16(in + 2 * x);
          out[0] = blue.Extract(pixel);
          out[1] = green.Extract(pixel);
          out[2] = red.Extract(pixel);
        }
        break;
      case 24:
        // Copies the pixels without the padding at the row's end.
        std::memcpy(out, in, 3u * width);
        break;
      case 32:
        for (int x = 0; x < width; ++x, out += 3) {
          // The alpha plane is not filled from the fourth byte.
          uint32_t pixel = ReadLe32(in + 4 * x);
          out[0] = blue.Extract(pixel);
          out[1] = green.Extract(pixel);
          out[2] = red.Extract(pixel);
        }
        break;
    }
  }
  return 1;
}

int CPicture::SetPixel(int x, int y, const uint8_t* bgr) {
  if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) return 0;
  std::memcpy(rows_[y] + 3 * x, bgr, 3);
  return 1;
}

// Outside the picture the result is 0 and the colour black, so bgr is written in either case.
int CPicture::GetPixel(int x, int y, uint8_t* bgr) const {
  if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) {
    bgr[0] = bgr[1] = bgr[2] = 0;
    return 0;
  }
  std::memcpy(bgr, rows_[y] + 3 * x, 3);
  return 1;
}

bool CPicture::SetAlpha(int x, int y, uint8_t value) {
  if (!alpha_ || x < 0 || y < 0 || x >= info_.width || y >= info_.height) return false;
  GetAlphaRow(y)[x] = value;
  return true;
}

// -1 stands for no plane or a point outside, which keeps it distinct from a stored alpha of 0.
int CPicture::GetAlpha(int x, int y) const {
  if (!alpha_ || x < 0 || y < 0 || x >= info_.width || y >= info_.height) return -1;
  return GetAlphaRow(y)[x];
}

void CPicture::SetFormatName(const char* text) { info_.formatName = text ? std::string(text).substr(0, 256) : ""; }

void CPicture::SetFilePath(const char* text) { info_.filePath = text ? text : ""; }

PictureFacts CPicture::GetFacts() const {
  // The values have to follow the member order of PictureFacts.
  return {info_.formatName, info_.bitCount, palette_, paletteCount_, info_.creatorText, info_.resolution};
}

bool CPicture::HoldsFacts(const PictureFacts& facts) const noexcept {
  return info_.formatName == facts.formatName && info_.bitCount == facts.bitCount && palette_ == facts.palette &&
         paletteCount_ == facts.paletteCount && info_.creatorText == facts.creatorText &&
         info_.resolution == facts.resolution;
}

void CPicture::SetFacts(const PictureFacts& facts) {
  info_.formatName = facts.formatName;
  info_.bitCount = static_cast<int16_t>(facts.bitCount);
  palette_ = facts.palette;
  paletteCount_ = facts.paletteCount;
  info_.creatorText = facts.creatorText;
  info_.resolution = facts.resolution;
}

// Moving the strings and the palette avoids allocation, which is what allows noexcept. The moved
// members of facts are not to be relied on afterwards.
void CPicture::SetFacts(PictureFacts&& facts) noexcept {
  info_.formatName = std::move(facts.formatName);
  info_.bitCount = static_cast<int16_t>(facts.bitCount);
  palette_ = std::move(facts.palette);
  paletteCount_ = facts.paletteCount;
  info_.creatorText = std::move(facts.creatorText);
  info_.resolution = facts.resolution;
}

int CPicture::SetPaletteSize(int count) {
  if (count < 0 || count > 0xFFFF) return 0;
  // A palette that is large enough stays as it is, with its count and the bit count: asking for 16
  // entries when there are 256 changes nothing. Growing replaces the palette with zeroed entries,
  // so the old colours are lost.
  if (!palette_.empty() && paletteCount_ >= count) return 1;
  palette_.assign(static_cast<size_t>(count) * 3, 0);
  paletteCount_ = static_cast<uint16_t>(count);
  // The smallest depth that can number the entries, at least 1: 200 entries give 8 and 257 give 9.
  int bits = 1;
  while (bits < 23 && (1 << bits) < count) ++bits;
  info_.bitCount = static_cast<int16_t>(bits);
  return 1;
}

void CPicture::SetPaletteEntry(int index, const uint8_t* bytes) {
  // Count and bytes are set separately in SetFacts, so the count alone does not prove that the
  // entry exists.
  if (index < 0 || index >= paletteCount_ || static_cast<size_t>(index) * 3 >= palette_.size()) return;
  std::memcpy(palette_.data() + 3 * index, bytes, 3);
}

void SetPictureBitCount(CPicture* picture, int bits) {
  // Up to 8 bits the depth follows from the palette size, so 4 bits ask for 16 entries; negative
  // values are treated as 0 and ask for one.
  if (bits <= 8) {
    picture->SetPaletteSize(1 << std::max(bits, 0));
  } else {
    picture->SetBitCount(bits);
    picture->SetPaletteCount(0);
  }
}

void CopyPictureTexts(CPicture* destination, const CPicture* source) {
  destination->SetBitCount(source->GetBitCount());
  destination->SetFormatName(source->GetFormatName().c_str());
  destination->SetFilePath(source->GetFilePath().c_str());
}

int IsPictureOpaque(const CPicture* picture) {
  const uint8_t* alpha = picture->GetAlphaPlane();
  // A picture without an alpha plane counts as opaque.
  if (alpha == nullptr) return 1;
  size_t count = static_cast<size_t>(picture->GetWidth()) * picture->GetHeight();
  return std::all_of(alpha, alpha + count, [](uint8_t a) { return a == 255; }) ? 1 : 0;
}

uint32_t ComputeDibStride(int bitCount, int width) {
  // Rows are whole 32-bit words; 15 bits a pixel are stored in 16.
  int64_t bits = bitCount == 15 ? 16 : bitCount;
  // A 24-bit row of 5 pixels has 120 bits, which round up to 4 words or 16 bytes.
  return static_cast<uint32_t>((width * bits + 31) / 32 * 4);
}

// Of equal colours the lowest index wins. A result of 0 can also mean that the colour or the whole
// palette is absent.
int FindPaletteIndex(const uint8_t* bgr, const CPicture* picture) {
  const uint8_t* palette = picture->GetPalette();
  if (palette == nullptr) return 0;
  for (int i = 0; i < picture->GetPaletteCount(); ++i)
    if (std::memcmp(palette + 3 * i, bgr, 3) == 0) return i;
  return 0;
}
