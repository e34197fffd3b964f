#include "modules/portolan/runtime/runtime_tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstddef>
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

// Whether the strips (or tiles) hold enough bytes, within the file, to decode to what libtiff decodes them
// into: under a bounded coding, by its bound; else (any coding, a file cut short) as a cut file of those
// bytes may make the picture, and the tiles, which libtiff decodes whole, cover no more than that picture
// may be. Strips that share their bytes hold them once between them.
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
  const int64_t held = static_cast<int64_t>(std::min<uint64_t>(DistinctBytes(std::move(ranges)), INT64_MAX));
  const uint64_t most = MostBytesFromOne(compression, TIFFScanlineSize64(tiff));
  if (most != 0 && static_cast<uint64_t>(held) >= (needed + most - 1) / most) return true;
  if (!PictureFitsFile(held, static_cast<int>(width), static_cast<int>(height))) return false;
  if (!tiled) return true;
  uint32_t tileWidth = 0, tileLength = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
  const uint64_t coveredWidth = (uint64_t{width} + tileWidth - 1) / std::max(tileWidth, 1u) * tileWidth;
  const uint64_t coveredHeight = (uint64_t{height} + tileLength - 1) / std::max(tileLength, 1u) * tileLength;
  return PictureBytesFitFile(held, 3 * coveredWidth * coveredHeight);
}

// The file's checks made before any pixel is decoded: a picture's size, a layout libtiff reads, a coding it
// decodes, and strips (or tiles) that can hold the picture. Fills the size and depth.
bool CheckTiff(TIFF* tiff, uint64_t fileBytes, RuntimeFileInfo* info) {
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
  if (!TIFFRGBAImageOK(tiff, message) || !StripsCanHoldPicture(tiff, fileBytes, width, height)) return false;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->bits = samples >= 4 ? 32 : samples == 3 ? 24 : std::min<int>(bitsPerSample, 8);
  return true;
}

// One 16-bit sample, read where it lies, rounded to 8 bits as 16-bit RGB samples are.
uint32_t RoundedSample(const unsigned char* at) {
  uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return (value + 128u) / 257u;
}

// Grey pixels of 8 or 16 bits with or without further samples into ABGR pixels, `width` of each of `rows`
// rows, stepping `fromSkew` pixels after each row of samples and `toSkew` after each row of the raster: in
// place of libtiff's own, which takes the high byte of 16-bit samples and steps a clipped tile's rows by bytes
// rather than pixels when a pixel has more than one byte.
void PutGreyPixels(TIFFRGBAImage* image, uint32_t* raster, uint32_t, uint32_t, uint32_t width, uint32_t rows,
                   int32_t fromSkew, int32_t toSkew, unsigned char* samples) {
  const bool wide = image->bitspersample == 16;
  const size_t pixelBytes = size_t{image->samplesperpixel} * (wide ? 2 : 1), sampleBytes = wide ? 2 : 1;
  const uint32_t invert = image->photometric == PHOTOMETRIC_MINISWHITE ? 255 : 0;
  const bool alpha = image->alpha != 0 && image->samplesperpixel > 1;
  auto level = [&](const unsigned char* at) { return wide ? RoundedSample(at) : uint32_t{*at}; };
  for (; rows > 0; --rows) {
    for (uint32_t x = 0; x < width; ++x, samples += pixelBytes) {
      const uint32_t grey = level(samples) ^ invert;
      const uint32_t opacity = alpha ? level(samples + sampleBytes) : 255;
      *raster++ = grey | grey << 8 | grey << 16 | opacity << 24;
    }
    raster += toSkew;
    samples += static_cast<ptrdiff_t>(fromSkew) * static_cast<ptrdiff_t>(pixelBytes);
  }
}

// The file's rows decoded into rows of ABGR pixels, libtiff converting the pixels of every photometric, rows
// in the order the file stores them, unflipped. Strips whose samples lie together are read a scanline at a
// time, so that a band of rows may be as short as wanted whatever the strips' height; tiles, samples in
// planes of their own and YCbCr that libtiff upsamples by blocks are read by libtiff a whole strip or row of
// tiles at a time.
class CTiffRows {
 public:
  explicit CTiffRows(TIFF* tiff) : tiff_(tiff) {}
  ~CTiffRows() {
    if (begun_) TIFFRGBAImageEnd(&image_);
  }
  CTiffRows(const CTiffRows&) = delete;
  CTiffRows& operator=(const CTiffRows&) = delete;

  // Sets the conversion up; false when libtiff cannot convert the file's pixels.
  bool Begin() {
    char message[1024];
    // A strip or tile that fails to decode stops the read there.
    begun_ = TIFFRGBAImageBegin(&image_, tiff_, 1, message) != 0;
    if (!begun_) return false;
    // libtiff multiplies unassociated alpha into the colours through this table; made the identity, it hands
    // on the stored colours.
    if (image_.UaToAa != nullptr)
      for (unsigned alpha = 0; alpha < 256; ++alpha)
        for (unsigned value = 0; value < 256; ++value)
          image_.UaToAa[(alpha << 8) + value] = static_cast<uint8_t>(value);
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    associated_ = extraCount > 0 && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    const uint16_t stored = image_.orientation;
    flipsRows_ = stored == ORIENTATION_BOTRIGHT || stored == ORIENTATION_BOTLEFT || stored == ORIENTATION_RIGHTBOT ||
                 stored == ORIENTATION_LEFTBOT;
    flipsColumns_ = stored == ORIENTATION_TOPRIGHT || stored == ORIENTATION_BOTRIGHT ||
                    stored == ORIENTATION_RIGHTTOP || stored == ORIENTATION_RIGHTBOT;
    // Asked for the stored orientation, libtiff turns nothing: the picture's rows are placed by the caller.
    image_.req_orientation = stored;
    const bool grey = image_.photometric == PHOTOMETRIC_MINISBLACK || image_.photometric == PHOTOMETRIC_MINISWHITE;
    if (grey && image_.isContig && (image_.bitspersample == 8 || image_.bitspersample == 16))
      image_.put.contig = PutGreyPixels;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    scanlines_ = !TIFFIsTiled(tiff_) && image_.isContig && image_.photometric != PHOTOMETRIC_YCBCR &&
                 compression != COMPRESSION_OJPEG;
    unitRows_ = 1;
    if (TIFFIsTiled(tiff_))
      TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &unitRows_);
    else if (!scanlines_)
      TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &unitRows_);
    unitRows_ = std::clamp<uint32_t>(unitRows_, 1, image_.height);
    if (scanlines_) line_.resize(static_cast<size_t>(TIFFScanlineSize64(tiff_)));
    return true;
  }

  uint32_t Width() const { return image_.width; }
  uint32_t Height() const { return image_.height; }
  // The fewest rows a band takes: one scanline, or a whole strip or row of tiles.
  uint32_t UnitRows() const { return unitRows_; }
  bool Associated() const { return associated_; }
  bool FlipsRows() const { return flipsRows_; }
  bool FlipsColumns() const { return flipsColumns_; }

  // Decodes the file's rows [first, first + rows) into `raster`, rows of Width() pixels; answers the rows
  // decoded before the first strip, tile or scanline that fails.
  uint32_t Decode(uint32_t first, uint32_t rows, uint32_t* raster) {
    const uint32_t width = image_.width;
    uint32_t done = 0;
    while (done < rows) {
      const uint32_t row = first + done;
      uint32_t* target = raster + size_t{width} * done;
      if (scanlines_) {
        if (TIFFReadScanline(tiff_, line_.data(), row, 0) < 0) break;
        image_.put.contig(&image_, target, 0, row, width, 1, 0, 0, line_.data());
        ++done;
        continue;
      }
      const uint32_t count = std::min(unitRows_ - row % unitRows_, rows - done);
      image_.row_offset = static_cast<int>(row);
      if (!TIFFRGBAImageGet(&image_, target, width, count)) break;
      done += count;
    }
    return done;
  }

 private:
  TIFF* tiff_;
  TIFFRGBAImage image_{};
  bool begun_ = false;
  bool scanlines_ = false;
  uint32_t unitRows_ = 1;
  bool associated_ = false;   // colours stored multiplied by their alpha
  bool flipsRows_ = false;    // the file's first row is the picture's last
  bool flipsColumns_ = false; // the file's rows run from right to left
  std::vector<uint8_t> line_;
};

// The colours of associated alpha, which are stored multiplied by their alpha, divided back out.
void UndoAssociatedAlpha(uint8_t* bgra) {
  const unsigned alpha = bgra[3];
  if (alpha == 0 || alpha == 255) return;
  for (int c = 0; c < 3; ++c) bgra[c] = static_cast<uint8_t>(std::min(255u, (bgra[c] * 255u + alpha / 2) / alpha));
}

// The most rows decoded at once: up to 16 MB of raster in whole units (scanlines, strips or rows of tiles),
// and at least one unit.
uint32_t LargestBand(uint32_t width, uint32_t height, uint32_t unitRows) {
  constexpr uint64_t kBandBytes = 16u << 20;
  const uint64_t units = std::max<uint64_t>(1, kBandBytes / (4 * uint64_t{width} * unitRows));
  return static_cast<uint32_t>(std::min<uint64_t>(units * unitRows, height));
}

// The picture decoded a band of rows at a time through a raster that holds one band; the picture is made once
// the first band gives a row.
class CTiffBands {
 public:
  CTiffBands(CTiffRows* rows, uint32_t bandRows)
      : rows_(rows), raster_(std::make_unique_for_overwrite<uint32_t[]>(size_t{rows->Width()} * bandRows)) {}

  // Decodes the file's rows [first, first + rows) into the picture; answers the rows decoded, fewer when a
  // strip, tile or scanline fails to decode, or when the picture cannot be made.
  uint32_t Decode(uint32_t first, uint32_t rows) {
    const uint32_t decoded = rows_->Decode(first, rows, raster_.get());
    if (decoded == 0) return 0;
    if (!picture_) {
      auto picture = std::make_unique<CPicture>();
      if (!picture->Create(static_cast<int>(rows_->Width()), static_cast<int>(rows_->Height()))) return 0;
      picture_ = std::move(picture);
    }
    Store(first, decoded);
    return decoded;
  }

  std::unique_ptr<CPicture> TakePicture() { return std::move(picture_); }

 private:
  // The raster's first `rows` rows, the file's rows from `first` on, into the picture's rows where they
  // belong: their colours, and their alpha once a pixel is not opaque (the picture's alpha plane is made
  // then, opaque elsewhere).
  void Store(uint32_t first, uint32_t rows) {
    const uint32_t width = rows_->Width(), height = rows_->Height();
    const bool associated = rows_->Associated();
    auto pictureRow = [&](uint32_t y) {
      return static_cast<int>(rows_->FlipsRows() ? height - 1 - (first + y) : first + y);
    };
    // A raster row is read from its right end for a file whose rows run from right to left.
    const ptrdiff_t step = rows_->FlipsColumns() ? -1 : 1;
    auto rowStart = [&](uint32_t y) { return &raster_[size_t{width} * y + (step < 0 ? width - 1 : 0)]; };
    unsigned allAlpha = picture_->HasAlpha() ? 0 : 255;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t* pixel = rowStart(y);
      uint8_t* dst = picture_->GetRow(pictureRow(y));
      for (uint32_t x = 0; x < width; ++x, dst += 3, pixel += step) {
        uint8_t bgra[4] = {static_cast<uint8_t>(TIFFGetB(*pixel)), static_cast<uint8_t>(TIFFGetG(*pixel)),
                           static_cast<uint8_t>(TIFFGetR(*pixel)), static_cast<uint8_t>(TIFFGetA(*pixel))};
        if (associated) UndoAssociatedAlpha(bgra);
        std::memcpy(dst, bgra, 3);
        allAlpha &= bgra[3];
      }
    }
    if (allAlpha == 255 || !picture_->CreateAlpha()) return;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t* pixel = rowStart(y);
      uint8_t* alpha = picture_->GetAlphaRow(pictureRow(y));
      for (uint32_t x = 0; x < width; ++x, pixel += step) alpha[x] = static_cast<uint8_t>(TIFFGetA(*pixel));
    }
  }

  CTiffRows* rows_;
  std::unique_ptr<uint32_t[]> raster_;
  std::unique_ptr<CPicture> picture_;
};

}  // namespace

bool DescribeTiffFile(const std::string& path, RuntimeFileInfo* info) {
  const TiffHandle tiff = OpenTiff(path);
  if (!tiff || !CheckTiff(tiff.get(), static_cast<uint64_t>(GetFileLength(path)), info)) return false;
  // The reader's first band decodes at least its first unit of rows, which must give a row.
  CTiffRows rows(tiff.get());
  if (!rows.Begin()) return false;
  std::vector<uint32_t> raster(size_t{rows.Width()} * rows.UnitRows());
  return rows.Decode(0, rows.UnitRows(), raster.data()) > 0;
}

std::unique_ptr<CPicture> DecodeTiffFile(const std::string& path, RuntimeFileInfo* info, ProgressOps* progress) {
  const TiffHandle tiff = OpenTiff(path);
  if (!tiff || !CheckTiff(tiff.get(), static_cast<uint64_t>(GetFileLength(path)), info)) return nullptr;
  CTiffRows rows(tiff.get());
  if (!rows.Begin()) return nullptr;
  const uint32_t height = rows.Height(), unitRows = rows.UnitRows();
  const uint32_t largest = LargestBand(rows.Width(), height, unitRows);
  CTiffBands bands(&rows, largest);
  ReportRange(progress, 0, static_cast<int>(height));
  // Bands of whole strips or rows of tiles start at one unit and double up to the largest, so that a unit
  // that fails early costs little; bands of scanlines, which stop at the row that fails, start at the largest.
  uint32_t bandRows = unitRows == 1 ? largest : unitRows;
  uint32_t held = 0;
  while (held < height) {
    const uint32_t wanted = std::min(bandRows, height - held);
    const uint32_t decoded = bands.Decode(held, wanted);
    held += decoded;
    if (decoded < wanted) break;
    if (!ReportStep(progress, static_cast<int>(held))) return nullptr;
    bandRows = std::min(largest, 2 * bandRows);
  }
  // A file that fails part way keeps the rows decoded before the failure, as a cut file keeps its rows; the
  // rows of a file stored from the bottom lie at the picture's foot, below black rows.
  std::unique_ptr<CPicture> picture = bands.TakePicture();
  info->heldRows = rows.FlipsRows() ? info->height : static_cast<int>(held);
  return picture;
}
