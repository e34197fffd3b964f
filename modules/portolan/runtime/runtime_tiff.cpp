#include "modules/portolan/runtime/runtime_tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/byte_ranges.h"
#include "formats/jpeg_coded_data.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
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
// whose Huffman-coded scans are judged on their own, ZSTD, LZMA, WebP, LERC, JBIG, ...).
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

// The rows the strip (or tile) covers, tiles to their whole length.
uint32_t UnitRows(TIFF* tiff, uint32_t unit, uint32_t height) {
  uint32_t rows = 0;
  if (TIFFIsTiled(tiff)) {
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
    return rows;
  }
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  rows = std::clamp<uint32_t>(rows, 1, height);
  const uint32_t stripsPerPlane = (height + rows - 1) / rows;
  return std::min(rows, height - unit % stripsPerPlane * rows);
}

// Whether every strip (or tile) of a JPEG-coded file is a Huffman-coded stream whose frame covers it and
// whose scans hold a bit for each of its blocks, and the `held` distinct bytes of them all a bit for each
// block of them all: the bound a .jpg's scans are held to, through the same walk of the stream.
bool JpegUnitsHoldEveryBlock(TIFF* tiff, const std::vector<ByteRange>& ranges, uint64_t held, uint32_t width,
                             uint32_t height) {
  const bool tiled = TIFFIsTiled(tiff) != 0;
  uint32_t unitWidth = width;
  if (tiled) TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &unitWidth);
  std::vector<uint8_t> bytes;
  uint64_t blocks = 0;
  for (uint32_t unit = 0; unit < ranges.size(); ++unit) {
    const uint64_t length = ranges[unit].length;
    if (length == 0 || length > UINT32_MAX) return false;
    bytes.resize(static_cast<size_t>(length));
    const tmsize_t size = static_cast<tmsize_t>(length);
    if ((tiled ? TIFFReadRawTile(tiff, unit, bytes.data(), size) : TIFFReadRawStrip(tiff, unit, bytes.data(), size)) !=
        size)
      return false;
    CStream stream;
    if (!stream.OpenMemory(bytes.data(), static_cast<uint32_t>(length))) return false;
    const JpegScans scans = MeasureJpegScans(stream);
    if (!scans.HoldEveryBlock() || static_cast<uint32_t>(scans.width) < unitWidth ||
        static_cast<uint32_t>(scans.height) < UnitRows(tiff, unit, height))
      return false;
    blocks += scans.blocks;
  }
  return held * 8 >= blocks;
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
  std::vector<ByteRange> ranges(units);
  uint64_t needed = 0;
  for (uint32_t unit = 0; unit < units; ++unit) {
    const uint64_t offset = TIFFGetStrileOffset(tiff, unit);
    const uint64_t inFile = offset < fileBytes ? fileBytes - offset : 0;
    ranges[unit] = {offset, std::min(TIFFGetStrileByteCount(tiff, unit), inFile)};
    needed += tiled ? TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, UnitRows(tiff, unit, height));
  }
  const uint64_t distinct = DistinctBytes(ranges);
  if (compression == COMPRESSION_JPEG && JpegUnitsHoldEveryBlock(tiff, ranges, distinct, width, height)) return true;
  const int64_t held = static_cast<int64_t>(std::min<uint64_t>(distinct, INT64_MAX));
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

// Whether the orientation stores the picture's columns as the file's rows.
bool StoresColumnsAsRows(uint16_t orientation) {
  return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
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
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  info->width = static_cast<int>(StoresColumnsAsRows(orientation) ? height : width);
  info->height = static_cast<int>(StoresColumnsAsRows(orientation) ? width : height);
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
// in the order the file stores them, unturned. Strips whose samples lie together are read a scanline at a
// time, and tiles whose samples lie together and take no more than the raster's four bytes a pixel a row of
// tiles at a time in their stored samples, so that a band of rows may be as short as wanted whatever the
// strips' or tiles' height. Samples in planes of their own, YCbCr that libtiff upsamples by blocks and deeper
// tiles are read by libtiff a whole strip or row of tiles at a time.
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
    transposes_ = StoresColumnsAsRows(stored);
    reversesRows_ = stored == ORIENTATION_BOTRIGHT || stored == ORIENTATION_BOTLEFT ||
                    stored == ORIENTATION_RIGHTTOP || stored == ORIENTATION_RIGHTBOT;
    reversesColumns_ = stored == ORIENTATION_TOPRIGHT || stored == ORIENTATION_BOTRIGHT ||
                       stored == ORIENTATION_RIGHTBOT || stored == ORIENTATION_LEFTBOT;
    // Asked for the stored orientation, libtiff turns nothing: the picture's pixels are placed by the caller.
    image_.req_orientation = stored;
    const bool grey = image_.photometric == PHOTOMETRIC_MINISBLACK || image_.photometric == PHOTOMETRIC_MINISWHITE;
    if (grey && image_.isContig && (image_.bitspersample == 8 || image_.bitspersample == 16))
      image_.put.contig = PutGreyPixels;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    const bool together =
        image_.isContig && image_.photometric != PHOTOMETRIC_YCBCR && compression != COMPRESSION_OJPEG;
    const bool tiled = TIFFIsTiled(tiff_) != 0;
    unitRows_ = 1;
    if (!tiled && together) {
      mode_ = Mode::kScanlines;
      line_.resize(static_cast<size_t>(TIFFScanlineSize64(tiff_)));
    } else if (tiled && together && uint32_t{image_.bitspersample} * image_.samplesperpixel <= 32) {
      mode_ = Mode::kTileRows;
      TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth_);
      TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tileLength_);
      tileBytes_ = static_cast<size_t>(TIFFTileSize64(tiff_));
      tileRowBytes_ = static_cast<size_t>(TIFFTileRowSize64(tiff_));
      if (tileWidth_ == 0 || tileLength_ == 0 || tileBytes_ == 0 || tileRowBytes_ == 0) return false;
    } else {
      mode_ = Mode::kWholeUnits;
      if (tiled)
        TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &unitRows_);
      else
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &unitRows_);
      unitRows_ = std::clamp<uint32_t>(unitRows_, 1, image_.height);
    }
    return true;
  }

  // The file's rows: Width() pixels each, Height() of them.
  uint32_t Width() const { return image_.width; }
  uint32_t Height() const { return image_.height; }
  // The picture's size, its sides exchanged when the file stores its columns as rows.
  uint32_t PictureWidth() const { return transposes_ ? image_.height : image_.width; }
  uint32_t PictureHeight() const { return transposes_ ? image_.width : image_.height; }
  // The fewest rows a band takes: one row, or a whole strip or row of tiles.
  uint32_t UnitRows() const { return unitRows_; }
  // The most rows a band should take: a row of tiles read in its stored samples is reported on its own.
  uint32_t MostBandRows() const { return mode_ == Mode::kTileRows ? tileLength_ : UINT32_MAX; }
  bool Associated() const { return associated_; }
  bool Transposes() const { return transposes_; }
  bool ReversesRows() const { return reversesRows_; }
  bool ReversesColumns() const { return reversesColumns_; }

  // Whether the file's first row decodes, reading no more of the file than it needs: a scanline, the first
  // row of each tile across, or else the first strip or row of tiles.
  bool FirstRowDecodes() {
    switch (mode_) {
      case Mode::kScanlines: return TIFFReadScanline(tiff_, line_.data(), 0, 0) >= 0;
      case Mode::kTileRows: {
        std::vector<uint8_t> row(tileRowBytes_);
        for (uint32_t x = 0; x < image_.width; x += tileWidth_)
          if (!DecodeTileRows(TIFFComputeTile(tiff_, x, 0, 0, 0), row.data(), 1)) return false;
        return true;
      }
      case Mode::kWholeUnits: {
        std::vector<uint32_t> raster(size_t{image_.width} * unitRows_);
        return Decode(0, unitRows_, raster.data()) > 0;
      }
    }
    return false;
  }

  // Decodes the file's rows [first, first + rows) into `raster`, rows of Width() pixels; answers the rows
  // decoded before the first strip, tile or scanline that fails.
  uint32_t Decode(uint32_t first, uint32_t rows, uint32_t* raster) {
    const uint32_t width = image_.width;
    uint32_t done = 0;
    while (done < rows) {
      const uint32_t row = first + done;
      uint32_t* target = raster + size_t{width} * done;
      if (mode_ == Mode::kScanlines) {
        if (TIFFReadScanline(tiff_, line_.data(), row, 0) < 0) break;
        image_.put.contig(&image_, target, 0, row, width, 1, 0, 0, line_.data());
        ++done;
        continue;
      }
      if (mode_ == Mode::kTileRows) {
        const uint32_t within = row % tileLength_, decoded = LoadTileRow(row / tileLength_);
        if (within >= decoded) break;
        const uint32_t count = std::min(decoded - within, rows - done);
        PutTileRows(within, row, count, target);
        done += count;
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
  enum class Mode { kScanlines, kTileRows, kWholeUnits };

  // Decodes the first `rows` rows of the tile into `samples`; false when they fail to decode.
  bool DecodeTileRows(uint32_t tile, uint8_t* samples, uint32_t rows) {
    return TIFFReadEncodedTile(tiff_, tile, samples, static_cast<tmsize_t>(rows * tileRowBytes_)) >= 0;
  }

  // Decodes the row of tiles into tiles_ unless it is there; answers the rows of it that hold decoded
  // samples: all of them, or, where a tile fails, as many as every tile gives, found by halving the rows
  // asked of the tile that fails (which costs at most one more decode of it).
  uint32_t LoadTileRow(uint32_t tileRow) {
    if (tileRow == loadedTileRow_) return loadedRows_;
    const uint32_t across = (image_.width + tileWidth_ - 1) / tileWidth_;
    tiles_.resize(tileBytes_ * across);
    uint32_t rows = tileLength_;
    for (uint32_t t = 0; t < across && rows > 0; ++t) {
      const uint32_t tile = TIFFComputeTile(tiff_, t * tileWidth_, tileRow * tileLength_, 0, 0);
      while (rows > 0 && !DecodeTileRows(tile, tiles_.data() + tileBytes_ * t, rows)) rows /= 2;
    }
    loadedTileRow_ = tileRow;
    loadedRows_ = rows;
    return rows;
  }

  // Converts `count` rows of the loaded row of tiles, from its row `within` on (the file's row `row`), into
  // `raster`, each tile's part through the conversion libtiff picked, as its own tile reading hands it.
  void PutTileRows(uint32_t within, uint32_t row, uint32_t count, uint32_t* raster) {
    const uint32_t width = image_.width;
    for (uint32_t x = 0, t = 0; x < width; x += tileWidth_, ++t) {
      const uint32_t pixels = std::min(tileWidth_, width - x);
      unsigned char* samples = tiles_.data() + tileBytes_ * t + tileRowBytes_ * within;
      image_.put.contig(&image_, raster + x, x, row, pixels, count, static_cast<int32_t>(tileWidth_ - pixels),
                        static_cast<int32_t>(width - pixels), samples);
    }
  }

  TIFF* tiff_;
  TIFFRGBAImage image_{};
  bool begun_ = false;
  Mode mode_ = Mode::kWholeUnits;
  uint32_t unitRows_ = 1;
  bool associated_ = false;      // colours stored multiplied by their alpha
  bool transposes_ = false;      // the file's rows are the picture's columns
  bool reversesRows_ = false;    // the file's first row is the picture's last row (or column)
  bool reversesColumns_ = false; // the file's rows run from the picture's right (or foot)
  std::vector<uint8_t> line_;
  uint32_t tileWidth_ = 0, tileLength_ = 0;
  size_t tileBytes_ = 0, tileRowBytes_ = 0;
  std::vector<uint8_t> tiles_;  // one row of tiles in their stored samples
  uint32_t loadedTileRow_ = UINT32_MAX, loadedRows_ = 0;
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
      if (!picture->Create(static_cast<int>(rows_->PictureWidth()), static_cast<int>(rows_->PictureHeight())))
        return 0;
      picture_ = std::move(picture);
    }
    Store(first, decoded);
    return decoded;
  }

  std::unique_ptr<CPicture> TakePicture() { return std::move(picture_); }

 private:
  // Where a file's row lands in the picture: the offsets of its first pixel's colour (in bytes from row 0's
  // start) and alpha (in the alpha plane), and the steps between its pixels. A transposed row runs down a
  // column, whose pixels lie a row apart (the picture's rows lie a stride apart).
  struct Placement {
    ptrdiff_t colour, colourStep, alpha, alphaStep;
  };

  Placement PlaceRow(uint32_t row) const {
    const ptrdiff_t width = rows_->Width(), height = rows_->Height();
    const ptrdiff_t line = rows_->ReversesRows() ? height - 1 - row : row;
    const ptrdiff_t start = rows_->ReversesColumns() ? width - 1 : 0, step = rows_->ReversesColumns() ? -1 : 1;
    if (!rows_->Transposes()) {
      const ptrdiff_t colour = picture_->GetRow(static_cast<int>(line)) - picture_->GetRow(0);
      return {colour + 3 * start, 3 * step, line * width + start, step};
    }
    const ptrdiff_t rowStep = height > 1 ? picture_->GetRow(1) - picture_->GetRow(0) : 0;
    return {start * rowStep + 3 * line, step * rowStep, start * height + line, step * height};
  }

  // The raster's first `rows` rows, the file's rows from `first` on, into the picture's pixels where they
  // belong: their colours, and their alpha once a pixel is not opaque (the picture's alpha plane is made
  // then, opaque elsewhere).
  void Store(uint32_t first, uint32_t rows) {
    const uint32_t width = rows_->Width();
    const bool associated = rows_->Associated();
    uint8_t* const origin = picture_->GetRow(0);
    unsigned allAlpha = picture_->HasAlpha() ? 0 : 255;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t* pixel = &raster_[size_t{width} * y];
      const Placement place = PlaceRow(first + y);
      uint8_t* dst = origin + place.colour;
      for (uint32_t x = 0; x < width; ++x, dst += place.colourStep, ++pixel) {
        uint8_t bgra[4] = {static_cast<uint8_t>(TIFFGetB(*pixel)), static_cast<uint8_t>(TIFFGetG(*pixel)),
                           static_cast<uint8_t>(TIFFGetR(*pixel)), static_cast<uint8_t>(TIFFGetA(*pixel))};
        if (associated) UndoAssociatedAlpha(bgra);
        std::memcpy(dst, bgra, 3);
        allAlpha &= bgra[3];
      }
    }
    if (allAlpha == 255 || !picture_->CreateAlpha()) return;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t* pixel = &raster_[size_t{width} * y];
      const Placement place = PlaceRow(first + y);
      uint8_t* alpha = picture_->GetAlphaPlane() + place.alpha;
      for (uint32_t x = 0; x < width; ++x, alpha += place.alphaStep, ++pixel)
        *alpha = static_cast<uint8_t>(TIFFGetA(*pixel));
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
  // The reader's first band must give a row.
  CTiffRows rows(tiff.get());
  return rows.Begin() && rows.FirstRowDecodes();
}

std::unique_ptr<CPicture> DecodeTiffFile(const std::string& path, RuntimeFileInfo* info, ProgressOps* progress) {
  const TiffHandle tiff = OpenTiff(path);
  if (!tiff || !CheckTiff(tiff.get(), static_cast<uint64_t>(GetFileLength(path)), info)) return nullptr;
  CTiffRows rows(tiff.get());
  if (!rows.Begin()) return nullptr;
  const uint32_t height = rows.Height(), unitRows = rows.UnitRows();
  const uint32_t largest = std::min(LargestBand(rows.Width(), height, unitRows), rows.MostBandRows());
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
  // rows of a file stored from the bottom lie at the picture's foot, below black rows, and those of a file
  // that stores columns fill the picture's columns from one side.
  std::unique_ptr<CPicture> picture = bands.TakePicture();
  info->heldRows = rows.ReversesRows() || rows.Transposes() ? info->height : static_cast<int>(held);
  return picture;
}
