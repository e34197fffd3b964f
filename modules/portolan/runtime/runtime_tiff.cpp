#include "modules/portolan/runtime/runtime_tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/byte_ranges.h"
#include "formats/reader_support.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

void QuietTiff(const char*, const char*, va_list) {}

TiffHandle OpenTiff(const std::string& path) {
  TIFFSetErrorHandler(QuietTiff);
  TIFFSetWarningHandler(QuietTiff);
  return TiffHandle(TIFFOpen(path.c_str(), "r"));
}

// The most bytes that one stored byte decodes to under the codings that bound it: a two-byte PackBits run
// gives 128 bytes, a Deflate match of two bits gives 258, an LZW code of at least nine bits gives at most the
// 4096 bytes of the longest string its table holds; fax codings take at least a bit for each row (a byte
// for the byte-aligned rows of CCITT run lengths). 0 for codings whose expansion has no such bound (JPEG,
// ZSTD, LZMA, WebP, LERC, JBIG, ...).
uint64_t MostBytesFromOne(uint16_t compression, uint64_t rowBytes) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_ADOBE_DEFLATE: case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_LZW: return (4096 * 8 + 8) / 9;
    case COMPRESSION_CCITTRLE: case COMPRESSION_CCITTRLEW: return rowBytes;
    case COMPRESSION_CCITTFAX3: case COMPRESSION_CCITTFAX4: return 8 * rowBytes;
    default: return 0;
  }
}

// Whether the strips (or tiles) hold enough bytes, within the file, to decode to the width x height picture
// they claim: under a bounded coding, by its bound; under any other, as a cut file's bytes may make a
// picture. Strips that share their bytes hold them once between them.
bool StripsCanHoldPicture(TIFF* tiff, uint64_t fileBytes, uint32_t width, uint32_t height) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint32_t units = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
  const uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
  std::vector<ByteRange> ranges(units);
  uint64_t needed = 0;
  for (uint32_t unit = 0; unit < units; ++unit) {
    const uint64_t offset = TIFFGetStrileOffset(tiff, unit);
    const uint64_t inFile = offset < fileBytes ? fileBytes - offset : 0;
    ranges[unit] = {offset, std::min(TIFFGetStrileByteCount(tiff, unit), inFile)};
    const uint32_t firstRow = unit % stripsPerPlane * rowsPerStrip;
    needed += tiled ? TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, std::min(rowsPerStrip, height - firstRow));
  }
  const uint64_t held = DistinctBytes(std::move(ranges));
  const uint64_t most = MostBytesFromOne(compression, TIFFScanlineSize64(tiff));
  if (most == 0) return PictureFitsFile(static_cast<int64_t>(held), static_cast<int>(width), static_cast<int>(height));
  return held >= (needed + most - 1) / most;
}

// Whether the first rows of the first strip (or tile) decode. A failure further on ends a read as it comes;
// this look at the start costs a few rows, where libtiff reading a whole strip first clears a buffer of the
// strip's decoded size.
bool FirstRowsDecode(TIFF* tiff) {
  constexpr uint32_t kRows = 16;
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint64_t size = tiled ? std::min(TIFFTileSize64(tiff), kRows * TIFFTileRowSize64(tiff))
                              : std::min(TIFFStripSize64(tiff), TIFFVStripSize64(tiff, kRows));
  if (size == 0) return false;
  std::vector<uint8_t> rows(size);
  const auto wanted = static_cast<tmsize_t>(size);
  const tmsize_t decoded = tiled ? TIFFReadEncodedTile(tiff, 0, rows.data(), wanted)
                                 : TIFFReadEncodedStrip(tiff, 0, rows.data(), wanted);
  return decoded > 0;
}

// The picture's size and depth, for a file whose layout libtiff reads, whose coding it decodes, whose strips
// can hold the picture it claims and whose first rows decode (the checks made before the picture is made).
bool DescribeTiff(TIFF* tiff, uint64_t fileBytes, RuntimeFileInfo* info) {
  uint32_t width = 0, height = 0;
  uint16_t bitsPerSample = 1, samples = 1, compression = COMPRESSION_NONE;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
    return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
  if (!TIFFIsCODECConfigured(compression)) return false;
  char message[1024];
  if (!TIFFRGBAImageOK(tiff, message) || !StripsCanHoldPicture(tiff, fileBytes, width, height) ||
      !FirstRowsDecode(tiff))
    return false;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->bits = samples >= 4 ? 32 : samples == 3 ? 24 : std::min<int>(bitsPerSample, 8);
  return true;
}

// The colours of associated alpha, which are stored multiplied by their alpha, divided back out.
void UndoAssociatedAlpha(uint8_t* bgra) {
  const unsigned alpha = bgra[3];
  if (alpha == 0 || alpha == 255) return;
  for (int c = 0; c < 3; ++c) bgra[c] = static_cast<uint8_t>(std::min(255u, (bgra[c] * 255u + alpha / 2) / alpha));
}

// The most rows decoded at once: whole strips (or rows of tiles) up to 16 MB of raster, and at least one.
// A strip is not split: libtiff decodes a strip whole into a buffer of its size, cleared first, for every
// band that reads from it, so parts of a strip would cost that again each (twice the time for halves).
uint32_t LargestBand(uint32_t width, uint32_t height, uint32_t unitRows) {
  constexpr uint64_t kBandBytes = 16u << 20;
  const uint64_t units = std::max<uint64_t>(1, kBandBytes / (4 * uint64_t{width} * unitRows));
  return static_cast<uint32_t>(std::min<uint64_t>(units * unitRows, height));
}

// The picture decoded a band of rows at a time through a raster that holds one band, made once the first
// band has decoded.
class CTiffBands {
 public:
  CTiffBands(TIFF* tiff, TIFFRGBAImage* image, uint32_t bandRows) : image_(image) {
    // libtiff multiplies unassociated alpha into the colours through this table; made the identity, it hands
    // on the stored colours.
    if (image->UaToAa != nullptr)
      for (unsigned alpha = 0; alpha < 256; ++alpha)
        for (unsigned value = 0; value < 256; ++value)
          image->UaToAa[(alpha << 8) + value] = static_cast<uint8_t>(value);
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    associated_ = extraCount > 0 && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    // The picture is asked for top row first; libtiff turns a band of a file stored from the bottom within
    // the band, so the band lands that many rows from the picture's foot.
    const uint16_t stored = image->orientation;
    bottomUp_ = stored == ORIENTATION_BOTRIGHT || stored == ORIENTATION_BOTLEFT || stored == ORIENTATION_RIGHTBOT ||
                stored == ORIENTATION_LEFTBOT;
    image->req_orientation = ORIENTATION_TOPLEFT;
    // Left unset, the raster takes memory only as far as decoding writes it.
    raster_ = std::make_unique_for_overwrite<uint32_t[]>(size_t{image->width} * bandRows);
  }

  // Decodes the file's rows [first, first + rows) into the picture; false on a decode error.
  bool Decode(uint32_t first, uint32_t rows) {
    const uint32_t width = image_->width, height = image_->height;
    image_->row_offset = static_cast<int>(first);
    if (!TIFFRGBAImageGet(image_, raster_.get(), width, rows)) return false;
    if (!picture_) {
      auto picture = std::make_unique<CPicture>();
      if (!picture->Create(static_cast<int>(width), static_cast<int>(height))) return false;
      picture_ = std::move(picture);
    }
    Store(bottomUp_ ? height - first - rows : first, rows);
    return true;
  }

  bool BottomUp() const { return bottomUp_; }
  std::unique_ptr<CPicture> TakePicture() { return std::move(picture_); }

 private:
  // The raster's first `rows` rows into the picture's rows from `top` on: their colours, and their alpha
  // once a pixel is not opaque (the picture's alpha plane is made then, opaque above).
  void Store(uint32_t top, uint32_t rows) {
    const uint32_t width = image_->width;
    unsigned allAlpha = picture_->HasAlpha() ? 0 : 255;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t* pixel = &raster_[size_t{width} * y];
      uint8_t* dst = picture_->GetRow(static_cast<int>(top + y));
      for (uint32_t x = 0; x < width; ++x, dst += 3) {
        uint8_t bgra[4] = {static_cast<uint8_t>(TIFFGetB(pixel[x])), static_cast<uint8_t>(TIFFGetG(pixel[x])),
                           static_cast<uint8_t>(TIFFGetR(pixel[x])), static_cast<uint8_t>(TIFFGetA(pixel[x]))};
        if (associated_) UndoAssociatedAlpha(bgra);
        std::memcpy(dst, bgra, 3);
        allAlpha &= bgra[3];
      }
    }
    if (allAlpha == 255 || !picture_->CreateAlpha()) return;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t* pixel = &raster_[size_t{width} * y];
      uint8_t* alpha = picture_->GetAlphaRow(static_cast<int>(top + y));
      for (uint32_t x = 0; x < width; ++x) alpha[x] = static_cast<uint8_t>(TIFFGetA(pixel[x]));
    }
  }

  TIFFRGBAImage* image_;
  bool associated_ = false;  // colours stored multiplied by their alpha
  bool bottomUp_ = false;    // the file's first row is the picture's last
  std::unique_ptr<uint32_t[]> raster_;
  std::unique_ptr<CPicture> picture_;
};

// The rows decoded of a band of the file's rows [first, first + rows): all of them, or after an error the
// band's parts of `step` rows one at a time up to the one that fails.
uint32_t DecodeBand(CTiffBands* bands, uint32_t first, uint32_t rows, uint32_t step) {
  if (bands->Decode(first, rows)) return rows;
  uint32_t done = 0;
  while (rows > step && done < rows && bands->Decode(first + done, std::min(step, rows - done)))
    done += std::min(step, rows - done);
  return done;
}

}  // namespace

bool DescribeTiffFile(const std::string& path, RuntimeFileInfo* info) {
  const TiffHandle tiff = OpenTiff(path);
  return tiff && DescribeTiff(tiff.get(), static_cast<uint64_t>(GetFileLength(path)), info);
}

std::unique_ptr<CPicture> DecodeTiffFile(const std::string& path, RuntimeFileInfo* info) {
  const TiffHandle tiff = OpenTiff(path);
  const uint64_t fileBytes = static_cast<uint64_t>(GetFileLength(path));
  if (!tiff || !DescribeTiff(tiff.get(), fileBytes, info)) return nullptr;
  char message[1024];
  TIFFRGBAImage image{};
  // A strip or tile that fails to decode stops the read there.
  if (!TIFFRGBAImageBegin(&image, tiff.get(), 1, message)) return nullptr;
  const uint32_t width = static_cast<uint32_t>(info->width), height = static_cast<uint32_t>(info->height);
  uint32_t unitRows = height;
  if (TIFFIsTiled(tiff.get()))
    TIFFGetField(tiff.get(), TIFFTAG_TILELENGTH, &unitRows);
  else
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &unitRows);
  unitRows = std::clamp<uint32_t>(unitRows, 1, height);
  const uint32_t largest = LargestBand(width, height, unitRows);
  CTiffBands bands(tiff.get(), &image, largest);
  // The first band is one strip and each band after it doubles up to the largest, so that a strip that
  // fails early costs little.
  uint32_t bandRows = unitRows;
  uint32_t held = 0;
  while (held < height) {
    const uint32_t rows = std::min(bandRows, height - held);
    const uint32_t decoded = DecodeBand(&bands, held, rows, unitRows);
    held += decoded;
    if (decoded < rows) break;
    bandRows = std::min(largest, 2 * bandRows);
  }
  TIFFRGBAImageEnd(&image);
  // A file that fails part way keeps the rows decoded before the failure, as a cut file keeps its rows.
  if (held == 0 || (held < height && !PictureFitsFile(static_cast<int64_t>(fileBytes), info->width, info->height)))
    return nullptr;
  // The rows of a file stored from the bottom lie at the picture's foot, below black rows.
  info->heldRows = bands.BottomUp() ? info->height : static_cast<int>(held);
  return bands.TakePicture();
}
