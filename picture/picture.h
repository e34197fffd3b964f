// CPicture: the one picture type of the suite.
//
// A true-colour picture kept as a packed 24-bit bottom-up DIB (40-byte header, then rows of `stride` bytes),
// with a top-down table of row pointers for pixel work, an optional recorded palette and an optional 8-bit
// alpha plane (255 = opaque). Copies are always deep and explicit (`Copy`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/progress_ops.h"
#include "picture/picture_memory.h"

inline constexpr const char* kRawMemoryName = "Raw Memory";
inline constexpr int kMaxPictureSide = 32000;
inline constexpr int kDibHeaderSize = 40;

// A block from malloc or calloc, freed with free. Picture blocks come from calloc: a large zero-filled block
// then costs no clearing pass, and its pages are touched only when pixels are written.
struct FreeMallocBlock {
  void operator()(uint8_t* block) const { std::free(block); }
};
using MallocBlock = std::unique_ptr<uint8_t[], FreeMallocBlock>;

// The info block of a picture.
struct PictureInfo {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t bitCount = 0;
  std::string formatName = kRawMemoryName;
  std::string filePath;
  uint32_t dibSize = 0;
  uint32_t stride = 0;
  std::string creatorText;  // the software that made the picture; empty when none
  uint32_t resolution = 72;
};

// What a picture tells of itself beyond its pixels and its place on disk: the facts Picture Information
// shows (format name, bit count with the recorded palette, creator text, resolution).
struct PictureFacts {
  std::string formatName = kRawMemoryName;
  int bitCount = 0;
  std::vector<uint8_t> palette;  // 3 bytes an entry
  uint16_t paletteCount = 0;
  std::string creatorText;
  uint32_t resolution = 72;
  bool operator==(const PictureFacts&) const = default;
};

class CPicture {
 public:
  CPicture();
  ~CPicture();
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // Creator text given to pictures constructed from now on in this deliverable.
  static void SetDefaultCreatorText(const std::string& text);
  static const std::string& DefaultCreatorText();

  void Clear();
  // Makes a black 24-bit picture of this size; keeps everything when the size is unchanged. 0 for a side
  // outside 1..32000 or when out of memory, which a picture larger than the memory the machine has
  // available is (PictureFitsMemory).
  int Create(int width, int height);
  // Adds an alpha plane of `fill` (opaque unless said) unless one exists, written band by band: the table
  // sees the rows done and can stop it. 0 when out of memory or stopped, the picture then without alpha.
  int CreateAlpha(uint8_t fill = 255, const ProgressOps* progress = nullptr);
  // Deep copy of the source (pixels, alpha, bit count, names); copying a picture onto itself changes nothing.
  int Copy(const CPicture* source);
  // Ends as Copy(source) ends, but takes the source's pixel block and alpha plane over instead of copying
  // them; the source is left empty.
  void Take(CPicture& source);
  // Exchanges pixels, alpha plane, palette and description with the other picture, copying nothing.
  void Swap(CPicture& other) noexcept;
  // New picture of the inclusive rectangle between two corners given in any order, clipped to this
  // picture; null when nothing of it lies inside.
  CPicture* CopyRect(int x1, int y1, int x2, int y2) const;
  // Takes a block as the picture's pixels without copying them: kDibHeaderSize bytes of room for the header,
  // then `height` bottom-up rows of ComputeDibStride(24, width) bytes. Like Create, a picture of another size
  // is cleared first and one of the same size keeps its alpha plane, palette and texts. 0 (the block freed)
  // for a null block or a size outside 1..32000.
  int AdoptPixels(MallocBlock block, int width, int height);
  // Gives the pixel block away, as AdoptPixels takes it; the picture is left without pixels (HasPixels
  // answers 0) but keeps its size, alpha plane and texts until it is cleared or made again. Null for a
  // picture without pixels.
  MallocBlock ReleasePixels();
  // Makes this picture a 24-bit copy of a packed DIB of `size` bytes; 0 for a block it cannot take.
  int LoadDib(const uint8_t* dib, size_t size);

  int SetPixel(int x, int y, const uint8_t* bgr);
  int GetPixel(int x, int y, uint8_t* bgr) const;
  bool SetAlpha(int x, int y, uint8_t value);
  int GetAlpha(int x, int y) const;

  // Row y counted from the top; not checked.
  uint8_t* GetRow(int y) const { return rows_[static_cast<uint16_t>(y)]; }
  uint8_t* const* GetRows() const { return rows_.data(); }
  uint8_t* GetBits() const { return bits_; }
  uint8_t* GetDib() const { return dib_.get(); }
  uint8_t* GetAlphaPlane() const { return alpha_.get(); }
  // Alpha of row y from the top; only valid when the picture has an alpha plane.
  uint8_t* GetAlphaRow(int y) const { return alpha_.get() + static_cast<size_t>(y) * info_.width; }
  void FreeAlpha() { alpha_.reset(); }

  uint16_t GetWidth() const { return info_.width; }
  uint16_t GetHeight() const { return info_.height; }
  uint32_t GetStride() const { return info_.stride; }
  int GetBitCount() const { return info_.bitCount; }
  void SetBitCount(int bits) { info_.bitCount = static_cast<int16_t>(bits); }
  int HasPixels() const { return dib_ ? 1 : 0; }
  bool HasAlpha() const { return alpha_ != nullptr; }

  const std::string& GetFormatName() const { return info_.formatName; }
  void SetFormatName(const char* text);
  const std::string& GetFilePath() const { return info_.filePath; }
  void SetFilePath(const char* text);
  const std::string& GetCreatorText() const { return info_.creatorText; }
  void SetCreatorText(const std::string& text) { info_.creatorText = text; }
  uint32_t GetResolution() const { return info_.resolution; }
  void SetResolution(uint32_t dpi) { info_.resolution = dpi; }
  const PictureInfo& GetInfo() const { return info_; }
  PictureFacts GetFacts() const;
  // Whether the picture's file facts are these, compared in place: it allocates nothing.
  bool HoldsFacts(const PictureFacts& facts) const noexcept;
  void SetFacts(const PictureFacts& facts);
  // Takes the facts over without copying them: it cannot fail.
  void SetFacts(PictureFacts&& facts) noexcept;

  // An add-on has its own copy of the picture code, so a picture it could not make for want of memory
  // reaches no PictureRefusalWatch of the host: the picture the host handed it carries the refusal back.
  void CarryRefusal(const RefusedPicture& refused) { carriedRefusal_ = refused; }
  std::optional<RefusedPicture> TakeCarriedRefusal() { return std::exchange(carriedRefusal_, std::nullopt); }

  // Palette: recorded only, never used to hold pixels.
  int SetPaletteSize(int count);
  void SetPaletteEntry(int index, const uint8_t* bytes);
  const uint8_t* GetPalette() const { return palette_.empty() ? nullptr : palette_.data(); }
  uint16_t GetPaletteCount() const { return paletteCount_; }
  void SetPaletteCount(uint16_t count) { paletteCount_ = count; }

 private:
  // Writes the header of a width x height 24-bit picture into dib_ and sets the info block and rows, the
  // rows in `rows`, which the caller allocates before the picture changes: nothing here allocates.
  void DescribeBlock(int width, int height, std::vector<uint8_t*> rows);
  // Points `rows` (of the picture's height) at the rows of dib_ and keeps them as the picture's.
  void BuildRowPointers(std::vector<uint8_t*> rows);

  MallocBlock dib_;
  uint8_t* bits_ = nullptr;
  PictureInfo info_;
  std::vector<uint8_t*> rows_;
  std::vector<uint8_t> palette_;  // 3 bytes an entry
  uint16_t paletteCount_ = 0;
  MallocBlock alpha_;
  std::optional<RefusedPicture> carriedRefusal_;
};

void SetPictureBitCount(CPicture* picture, int bits);
void CopyPictureTexts(CPicture* destination, const CPicture* source);
int IsPictureOpaque(const CPicture* picture);
uint32_t ComputeDibStride(int bitCount, int width);
// Where a packed DIB block's rows begin (behind its header, masks and colour table) and how many bytes the
// whole block takes.
struct DibExtent {
  uint64_t pixelOffset = 0;
  uint64_t size = 0;
};
// The extent of a packed DIB block judged from its first 40 bytes at `header`; false when LoadDib takes no
// block with that header. LoadDib takes a block of at least extent->size bytes.
bool MeasureDib(const uint8_t* header, DibExtent* extent);
// Index of the first palette entry equal to the colour (blue, green, red); 0 when none is or there is no palette.
int FindPaletteIndex(const uint8_t* bgr, const CPicture* picture);
