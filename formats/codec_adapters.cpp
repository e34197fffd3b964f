/*
 * Moves pixels between the codecs' bitmaps, which may hold packed palette indices, and the
 * picture's three-byte pixels, and wraps the loading and saving steps around that. A job begins
 * with SetCodecProgress, whose target the progress adapter and both conversions then report to. A
 * stop asked for while decoding, or while filling a picture from indices, is kept in g_cancelled,
 * which StoreDecodedPicture checks before it converts anything. This state is shared by the whole
 * process without locking, so jobs must not overlap.
 */
#include "formats/codec_adapters.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/codec_bitmap.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
#include "picture/palette_index_map.h"
#include "picture/picture.h"
#include "platform/atomic_file.h"

namespace {

ProgressOps* g_codecProgress = nullptr;
// The total last announced as a range; starting at -1 makes a first total of 0 or more count as
// new.
int g_rememberedTotal = -1;
// Stays set until the next SetCodecProgress, so code that runs after the decoder can still tell
// that the job was stopped.
bool g_cancelled = false;

constexpr const char* kConvertingText = "Converting data...";

}  // namespace

// The remembered total is left alone here; SetRememberedTotal changes it separately.
void SetCodecProgress(ProgressOps* progress) {
  g_codecProgress = progress;
  g_cancelled = false;
}
bool CodecJobCancelled() { return g_cancelled; }
ProgressOps* CurrentCodecProgress() { return g_codecProgress; }
void SetRememberedTotal(int total) { g_rememberedTotal = total; }
int RememberedTotal() { return g_rememberedTotal; }

// Announces the range only when the total changes, so a codec may pass the same total with every
// step. A 0 from ReportStep becomes a cancel request to the codec and is also recorded for
// CodecJobCancelled.
void CodecProgressAdapter(int position, int total, int* cancel) {
  if (total != g_rememberedTotal) {
    g_rememberedTotal = total;
    ReportRange(g_codecProgress, 0, total);
  }
  *cancel = ReportStep(g_codecProgress, position) ? 0 : 1;
  if (*cancel) g_cancelled = true;
}

// A negative transparentIndex means no transparency. The row flags count only when there is
// exactly one for each row; a span of any other size is ignored and every row is converted.
int CodecBitmapToPicture(CPicture* picture, CodecBitmap* bitmap, int transparentIndex,
                         std::span<const uint8_t> rowsWritten) {
  const uint32_t width = bitmap->Width(), height = bitmap->Height();
  if (width == 0 || height == 0) return 0;
  ProgressOps* progress = g_codecProgress;
  const uint32_t bits = bitmap->BitCount();
  if (bits == 24) {
    // The bitmap's rows already are the picture's: the block changes hands and no pixel is touched.
    ReportRange(progress, 0, static_cast<int>(height));
    ReportText(progress, kConvertingText, "");
    // This path returns before transparentIndex and rowsWritten are looked at, so neither affects
    // a 24-bit bitmap.
    return picture->AdoptPixels(bitmap->ReleaseBlock(), static_cast<int>(width), static_cast<int>(height));
  }
  // With rows flagged and no transparent index the picture starts fresh and black, so that rows of index 0
  // alone (rows a run-length decoder never reached or skipped over) cost nothing when index 0 is black.
  const bool flagged = transparentIndex < 0 && rowsWritten.size() == height;
  if (flagged) picture->Clear();
  if (!picture->Create(static_cast<int>(width), static_cast<int>(height))) return 0;
  ReportRange(progress, 0, static_cast<int>(height));
  ReportText(progress, kConvertingText, "");

  // Colour of every index the pixels can hold: the map's entry, black beyond the map.
  const uint32_t colourCount = bitmap->ColorCount();
  const uint8_t* map = bitmap->ColorMap();
  uint8_t colours[256 * 3] = {};
  for (uint32_t i = 0; i < std::min<uint32_t>(colourCount, 256); ++i) std::memcpy(colours + 3 * i, map + 3 * i, 3);
  // Transparency goes by colour: every index whose colour equals the transparent entry's becomes clear.
  if (transparentIndex >= static_cast<int>(colourCount)) transparentIndex = -1;
  bool clear[256] = {};
  if (transparentIndex >= 0) {
    if (!picture->CreateAlpha()) return 0;
    const uint8_t* key = map + 3 * transparentIndex;
    // If entries 0 and 5 are both white and 5 is the transparent one, pixels of either index
    // become clear. With a black key, indices beyond the map match as well, since their colours
    // stay zero.
    for (int i = 0; i < 256; ++i) clear[i] = std::memcmp(colours + 3 * i, key, 3) == 0;
  }

  const bool zeroIsBlack = colours[0] == 0 && colours[1] == 0 && colours[2] == 0;
  std::vector<uint8_t> zeroColourRow;  // a row of index 0's colour, made when first needed
  std::vector<uint8_t> indices(width);
  for (uint32_t y = 0; y < height; ++y) {
    if (y % 10 == 0 && ReportStep(progress, static_cast<int>(y)) == 0) {
      // Stopped as during the decoding: the job counts as cancelled and nothing half made is left.
      g_cancelled = true;
      picture->Clear();
      return 0;
    }
    const uint8_t* line = bitmap->Row(y);
    uint8_t* out = picture->GetRow(static_cast<int>(y));
    if (flagged && !rowsWritten[y]) {
      // The picture was cleared before it was created, so a black row is already in place.
      if (zeroIsBlack) continue;
      if (zeroColourRow.empty())
        for (uint32_t x = 0; x < width; ++x) zeroColourRow.insert(zeroColourRow.end(), colours, colours + 3);
      std::memcpy(out, zeroColourRow.data(), zeroColourRow.size());
      continue;
    }
    const uint8_t* rowIndices = indices.data();
    switch (bits) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
        for (uint32_t x = 0; x < width; ++x) indices[x] = line[x / 8] >> (7 - x % 8) & 1;
        break;
      case 2:
        // Four pixels share a byte, leftmost highest: x = 5 reads byte 1 shifted right by 4.
        for (uint32_t x = 0; x < width; ++x) indices[x] = line[x / 4] >> (6 - 2 * (x % 4)) & 3;
        break;
      case 4:
        for (uint32_t x = 0; x < width; ++x) indices[x] = line[x / 2] >> (x % 2 ? 0 : 4) & 15;
        break;
      default:
        // Indices of a whole byte each need no unpacking, so the bitmap's row is read in place.
        rowIndices = line;
        break;
    }
    for (uint32_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, colours + 3 * rowIndices[x], 3);
    if (transparentIndex >= 0) {
      uint8_t* alpha = picture->GetAlphaRow(static_cast<int>(y));
      for (uint32_t x = 0; x < width; ++x)
        if (clear[rowIndices[x]]) alpha[x] = 0;
    }
  }

  picture->SetPaletteSize(static_cast<int>(colourCount));
  for (uint32_t i = 0; i < colourCount; ++i) picture->SetPaletteEntry(static_cast<int>(i), map + 3 * i);
  return 1;
}

// A left of exactly -1 selects the whole picture and ignores the other three edges. Any other
// rectangle is clipped to the picture, so a left of -5 becomes 0, and 0 is answered when nothing
// remains.
int PictureToCodecBitmap(CodecBitmap* bitmap, const CPicture* picture, int force24, int left, int top, int right,
                         int bottom) {
  if (picture == nullptr || bitmap == nullptr || picture->GetWidth() == 0 || picture->GetHeight() == 0) return 0;
  const int width = picture->GetWidth(), height = picture->GetHeight();
  if (left == -1) {
    left = 0;
    top = 0;
    right = width;
    bottom = height;
  } else {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
  }
  if (right <= left || bottom <= top) return 0;
  const uint32_t columns = static_cast<uint32_t>(right - left), rows = static_cast<uint32_t>(bottom - top);

  const int bits = picture->GetBitCount();
  const bool palette = !force24 && bits <= 23;
  if (!palette) {
    bitmap->Create(0, 24, columns, rows);
  } else {
    // A depth of 4 gives 16 entries; the bounds on bits keep the shift within 32 bits.
    const uint32_t colourCount = bits >= 1 && bits < 32 ? 1u << bits : 0;
    bitmap->Create(colourCount, static_cast<uint32_t>(bits), columns, rows);
    const uint8_t* source = picture->GetPalette();
    // The picture may have fewer colours than the depth allows, so only entries present on both
    // sides are copied.
    const uint32_t known = source ? std::min<uint32_t>(colourCount, picture->GetPaletteCount()) : 0;
    if (known > 0) std::memcpy(bitmap->ColorMap(), source, 3 * static_cast<size_t>(known));
  }
  ProgressOps* progress = g_codecProgress;
  ReportRange(progress, 0, static_cast<int>(rows));
  ReportText(progress, kConvertingText, "");

  const CPaletteIndexMap indexMap(picture);
  for (uint32_t y = 0; y < rows; ++y) {
    if (y % 10 == 0) ReportStep(progress, static_cast<int>(y));
    const uint8_t* in = picture->GetRow(top + static_cast<int>(y)) + 3 * static_cast<size_t>(left);
    uint8_t* line = bitmap->Row(y);
    if (!palette) {
      std::memcpy(line, in, 3 * static_cast<size_t>(columns));
      continue;
    }
    switch (bits) {
      case 1:
        for (uint32_t x = 0; x < columns; ++x) {
          // For x = 10 this is 0x20 in byte 1. The bit is set or cleared explicitly, so the result
          // does not depend on what the row held before.
          const uint8_t bit = static_cast<uint8_t>(0x80 >> x % 8);
          line[x / 8] = static_cast<uint8_t>(indexMap.Find(in + 3 * x) == 1 ? line[x / 8] | bit : line[x / 8] & ~bit);
        }
        break;
      case 2:
        for (uint32_t x = 0; x < columns; ++x) {
          const int shift = 6 - 2 * static_cast<int>(x % 4);
          // Masking the index to two bits keeps it from spilling into the neighbouring pixels of
          // the byte.
          line[x / 4] = static_cast<uint8_t>((line[x / 4] & ~(3 << shift)) | (indexMap.Find(in + 3 * x) & 3) << shift);
        }
        break;
      case 4:
        for (uint32_t x = 0; x < columns; ++x) {
          const int shift = x % 2 ? 0 : 4;
          line[x / 2] =
              static_cast<uint8_t>((line[x / 2] & ~(15 << shift)) | (indexMap.Find(in + 3 * x) & 15) << shift);
        }
        break;
      default:
        for (uint32_t x = 0; x < columns; ++x) line[x] = static_cast<uint8_t>(indexMap.Find(in + 3 * x));
        break;
    }
  }
  return 1;
}

std::string EncodingStatusText(const char* kind, const std::string& fileName) {
  if (fileName.empty()) return std::string("Creating ") + kind + "...";
  return std::string("Saving ") + kind + " file \"" + fileName + "\"...";
}

// Encodes into memory first and touches the path only once that has succeeded, so a failed encode
// leaves an existing file as it was. The encoder must answer exactly 1.
int SaveEncodedFile(const char* path, const std::function<int(CStream& stream)>& encode) {
  constexpr uint32_t kFirstBlock = 1 << 20;
  if (path == nullptr || *path == '\0') return 0;
  CStream stream;
  if (!stream.CreateMemory(kFirstBlock) || encode(stream) != 1 || stream.WriteFailed()) return 0;
  // The stream's position is taken as the length, so the encoder has to finish at the end of its
  // data. The view points into the stream's buffer, which must outlive the write.
  std::string_view bytes(reinterpret_cast<const char*>(stream.Buffer()), stream.Position());
  return platform::ReplaceFileContents(path, bytes) ? 1 : 0;
}

// Any nonzero rowsStored is enough, so a partly decoded image is still stored. The path and format
// name are set only after the conversion succeeds.
int StoreDecodedPicture(CPicture* picture, CodecBitmap& bitmap, int rowsStored, int transparentIndex,
                        const std::string& path, const char* formatWord) {
  if (picture == nullptr || CodecJobCancelled() || rowsStored == 0 ||
      !CodecBitmapToPicture(picture, &bitmap, transparentIndex))
    return 0;
  picture->SetFilePath(path.c_str());
  picture->SetFormatName(GetFormatName(formatWord));
  return 1;
}
