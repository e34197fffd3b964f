#include "modules/portolan/runtime/runtime_decoders.h"

#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/byte_ranges.h"
#include "modules/portolan/runtime/runtime_jpeg.h"
#include "picture/picture.h"
#include "picture/file_helpers.h"

namespace {

// Icon images are read whole into memory; a larger entry is refused.
constexpr uint32_t kMaxIconImageBytes = 64u << 20;

enum class Kind { kNone, kJpeg, kTiff, kIcon, kMetafile };

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }

std::vector<uint8_t> ReadHead(const std::string& path, size_t count) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes(count);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Kind KindOf(const std::string& path) {
  const std::vector<uint8_t> b = ReadHead(path, 6);
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Kind::kJpeg;
  if (b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                        (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
    return Kind::kTiff;
  if (b.size() >= 6 && Le16(b.data()) == 0 && Le16(b.data() + 2) == 1 && Le16(b.data() + 4) > 0) return Kind::kIcon;
  if (b.size() >= 4 && (Le32(b.data()) == 0x9AC6CDD7u || (Le16(b.data()) <= 2 && Le16(b.data() + 2) == 9)))
    return Kind::kMetafile;
  return Kind::kNone;
}

bool IsIcwName(const std::string& path) {
  std::string extension = FindFileExtension(path);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "icw";
}

// Fills `rows` rows of the picture from `first` on from rows of blue, green, red, alpha pixels; the picture
// gets an alpha plane (opaque until then) at the first pixel that is not opaque.
void StoreColorsAndAlpha(CPicture* picture, const uint8_t* bgra, int first, int rows) {
  const size_t width = static_cast<size_t>(picture->GetWidth());
  bool opaque = !picture->HasAlpha();
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = bgra + 4 * width * y;
    uint8_t* dst = picture->GetRow(first + y);
    for (size_t x = 0; x < width; ++x, src += 4, dst += 3) {
      std::memcpy(dst, src, 3);
      opaque = opaque && src[3] == 255;
    }
  }
  if (opaque || !picture->CreateAlpha()) return;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = bgra + 4 * width * y;
    uint8_t* alpha = picture->GetAlphaRow(first + y);
    for (size_t x = 0; x < width; ++x) alpha[x] = src[4 * x + 3];
  }
}

// ---- icons ----

struct IconEntry {
  int width = 0, height = 0, bits = 0;
  uint32_t size = 0, offset = 0;
};

// The largest image of the icon, the deepest among equals; false for a damaged directory.
bool ChooseIconEntry(const std::vector<uint8_t>& file, IconEntry* chosen) {
  const int count = Le16(file.data() + 4);
  if (file.size() < 6 + 16u * count) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = file.data() + 6 + 16 * i;
    IconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, Le16(e + 6), Le32(e + 8), Le32(e + 12)};
    if (entry.offset >= file.size() || entry.size > file.size() - entry.offset || entry.size > kMaxIconImageBytes)
      continue;
    const long long area = 1LL * entry.width * entry.height, best = 1LL * chosen->width * chosen->height;
    if (!found || area > best || (area == best && entry.bits > chosen->bits)) *chosen = entry;
    found = true;
  }
  return found;
}

// A device-independent icon image: the colour rows (1, 4, 8, 24 or 32 bits) over twice the height, the
// transparency mask after them, which is not kept; a 32-bit image keeps its alpha.
std::unique_ptr<CPicture> DecodeIconDib(const uint8_t* data, uint32_t size) {
  if (size < 40 || Le32(data) < 40) return nullptr;
  const uint32_t headerSize = Le32(data);
  const int32_t width = static_cast<int32_t>(Le32(data + 4));
  const int32_t height = static_cast<int32_t>(Le32(data + 8)) / 2;
  const int bits = Le16(data + 14);
  if (Le32(data + 16) != 0 || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  uint32_t colours = bits <= 8 ? Le32(data + 32) : 0;
  if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
  const uint64_t paletteAt = headerSize, pixelsAt = paletteAt + 4ull * colours;
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  if (pixelsAt + stride * height > size) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(width, height)) return nullptr;
  if (bits == 32) {
    // Blue, green, red, alpha rows from the bottom; an image whose alpha bytes are all 0 predates alpha and
    // is opaque.
    std::vector<uint8_t> bgra(4 * static_cast<size_t>(width) * height);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = data + pixelsAt + stride * (height - 1 - y);
      std::memcpy(&bgra[4 * static_cast<size_t>(width) * y], src, 4 * static_cast<size_t>(width));
      for (int x = 0; x < width && !anyAlpha; ++x) anyAlpha = src[4 * x + 3] != 0;
    }
    if (!anyAlpha)
      for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
    StoreColorsAndAlpha(picture.get(), bgra.data(), 0, height);
    return picture;
  }
  const uint8_t* palette = data + paletteAt;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = data + pixelsAt + stride * (height - 1 - y);
    uint8_t* dst = picture->GetRow(y);
    for (int x = 0; x < width; ++x, dst += 3) {
      if (bits == 24) {
        std::memcpy(dst, src + 3 * x, 3);
        continue;
      }
      const int perByte = 8 / bits;
      const int index = (src[x / perByte] >> (8 - bits - bits * (x % perByte))) & ((1 << bits) - 1);
      std::memcpy(dst, palette + 4 * std::min<uint32_t>(index, colours - 1), 3);
    }
  }
  return picture;
}

// A PNG-coded icon image with its stored colours and its alpha.
std::unique_ptr<CPicture> DecodeIconPng(const uint8_t* data, uint32_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  image.format = PNG_FORMAT_BGRA;
  auto picture = std::make_unique<CPicture>();
  std::vector<uint8_t> pixels;
  const bool sized = image.width >= 1 && image.height >= 1 && image.width <= kMaxPictureSide &&
                     image.height <= kMaxPictureSide && picture->Create(static_cast<int>(image.width),
                                                                        static_cast<int>(image.height));
  if (sized) pixels.resize(PNG_IMAGE_SIZE(image));
  if (!sized || !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  StoreColorsAndAlpha(picture.get(), pixels.data(), 0, picture->GetHeight());
  return picture;
}

std::unique_ptr<CPicture> DecodeIcon(const std::string& path, RuntimeFileInfo* info) {
  const std::vector<uint8_t> file = ReadAll(path);
  IconEntry entry;
  if (file.size() < 6 || !ChooseIconEntry(file, &entry)) return nullptr;
  const uint8_t* data = file.data() + entry.offset;
  std::unique_ptr<CPicture> picture;
  if (entry.size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) {
    picture = DecodeIconPng(data, entry.size);
    if (!picture) return nullptr;
  } else {
    picture = DecodeIconDib(data, entry.size);
    if (!picture) return nullptr;
    entry.bits = Le16(data + 14);
  }
  info->width = picture->GetWidth();
  info->height = picture->GetHeight();
  info->bits = entry.bits ? entry.bits : 32;
  return picture;
}

// ---- TIFF through libtiff ----

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void QuietTiff(const char*, const char*, va_list) {}

// The file's length in bytes; 0 when it cannot be told.
uint64_t FileBytes(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

std::unique_ptr<TIFF, TiffCloser> OpenTiff(const std::string& path) {
  TIFFSetErrorHandler(QuietTiff);
  TIFFSetWarningHandler(QuietTiff);
  return std::unique_ptr<TIFF, TiffCloser>(TIFFOpen(path.c_str(), "r"));
}

// The colours of associated alpha, which are stored multiplied by their alpha, divided back out.
void UndoAssociatedAlpha(uint8_t* bgra) {
  const unsigned alpha = bgra[3];
  if (alpha == 0 || alpha == 255) return;
  for (int c = 0; c < 3; ++c) bgra[c] = static_cast<uint8_t>(std::min(255u, (bgra[c] * 255u + alpha / 2) / alpha));
}

// The most bytes that one stored byte decodes to under the codings that bound it: a two-byte PackBits run
// gives 128 bytes, a Deflate match of two bits gives 258, an LZW code of at least nine bits gives at most the
// 4096 bytes of the longest string its table holds; fax codings take at least a bit for each row (a byte
// for the byte-aligned rows of CCITT run lengths). 0 for codings without such a bound.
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

// Whether the strips (or tiles) hold enough bytes, within the file, to decode to the picture they claim.
bool StripsCanHoldPicture(TIFF* tiff, uint64_t fileBytes) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const uint64_t most = MostBytesFromOne(compression, TIFFScanlineSize64(tiff));
  if (most == 0) return true;
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint32_t units = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  uint32_t height = 0, rowsPerStrip = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
  const uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
  // Strips that share their bytes hold them once between them.
  std::vector<ByteRange> ranges(units);
  uint64_t needed = 0;
  for (uint32_t unit = 0; unit < units; ++unit) {
    const uint64_t offset = TIFFGetStrileOffset(tiff, unit);
    const uint64_t inFile = offset < fileBytes ? fileBytes - offset : 0;
    ranges[unit] = {offset, std::min(TIFFGetStrileByteCount(tiff, unit), inFile)};
    const uint32_t firstRow = unit % stripsPerPlane * rowsPerStrip;
    needed += tiled ? TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, std::min(rowsPerStrip, height - firstRow));
  }
  return DistinctBytes(std::move(ranges)) >= (needed + most - 1) / most;
}

// The picture's size and depth, for a file whose layout libtiff reads and whose strips can hold the picture it
// claims (the checks made before the picture is made).
bool DescribeTiff(TIFF* tiff, uint64_t fileBytes, RuntimeFileInfo* info) {
  uint32_t width = 0, height = 0;
  uint16_t bitsPerSample = 1, samples = 1;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)) return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
  char message[1024];
  if (!TIFFRGBAImageOK(tiff, message) || !StripsCanHoldPicture(tiff, fileBytes)) return false;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->bits = samples >= 4 ? 32 : samples == 3 ? 24 : std::min<int>(bitsPerSample, 8);
  return true;
}

std::unique_ptr<CPicture> DecodeTiff(const std::string& path, RuntimeFileInfo* info) {
  auto tiff = OpenTiff(path);
  if (!tiff || !DescribeTiff(tiff.get(), FileBytes(path), info)) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(info->width, info->height)) return nullptr;
  char message[1024];
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tiff.get(), 0, message)) return nullptr;
  // libtiff multiplies unassociated alpha into the colours through this table; made the identity, it hands
  // on the stored colours.
  if (image.UaToAa != nullptr)
    for (unsigned alpha = 0; alpha < 256; ++alpha)
      for (unsigned value = 0; value < 256; ++value) image.UaToAa[(alpha << 8) + value] = static_cast<uint8_t>(value);
  uint16_t extraCount = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
  const bool associated = extraCount > 0 && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  image.req_orientation = ORIENTATION_TOPLEFT;
  // The picture is decoded a band of whole strips (or rows of tiles) at a time, so that the raster holds one
  // band rather than a second copy of the picture. A file stored in another orientation is turned whole.
  const uint32_t width = static_cast<uint32_t>(info->width), height = static_cast<uint32_t>(info->height);
  uint32_t unitRows = height;
  if (TIFFIsTiled(tiff.get()))
    TIFFGetField(tiff.get(), TIFFTAG_TILELENGTH, &unitRows);
  else
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &unitRows);
  unitRows = std::clamp<uint32_t>(unitRows, 1, height);
  constexpr uint64_t kBandBytes = 16u << 20;
  const uint64_t units = std::max<uint64_t>(1, kBandBytes / (4 * uint64_t{width} * unitRows));
  const uint32_t bandRows = image.orientation == ORIENTATION_TOPLEFT
                                ? static_cast<uint32_t>(std::min<uint64_t>(height, units * unitRows))
                                : height;
  std::vector<uint32_t> raster(size_t{width} * bandRows);
  for (uint32_t first = 0; first < height; first += bandRows) {
    const uint32_t rows = std::min(bandRows, height - first);
    image.row_offset = static_cast<int>(first);
    if (!TIFFRGBAImageGet(&image, raster.data(), width, rows)) {
      TIFFRGBAImageEnd(&image);
      return nullptr;
    }
    // The raster becomes blue, green, red, alpha bytes in place.
    for (size_t i = 0; i < size_t{width} * rows; ++i) {
      const uint32_t pixel = raster[i];
      uint8_t bgra[4] = {static_cast<uint8_t>(TIFFGetB(pixel)), static_cast<uint8_t>(TIFFGetG(pixel)),
                         static_cast<uint8_t>(TIFFGetR(pixel)), static_cast<uint8_t>(TIFFGetA(pixel))};
      if (associated) UndoAssociatedAlpha(bgra);
      std::memcpy(&raster[i], bgra, 4);
    }
    StoreColorsAndAlpha(picture.get(), reinterpret_cast<const uint8_t*>(raster.data()), static_cast<int>(first),
                        static_cast<int>(rows));
  }
  TIFFRGBAImageEnd(&image);
  return picture;
}

std::unique_ptr<CPicture> DecodeJpegFile(const std::string& path, RuntimeFileInfo* info, bool pixels) {
  RuntimeJpegInfo jpeg;
  std::unique_ptr<CPicture> picture = ReadJpegWithLibjpeg(path, &jpeg, pixels);
  info->width = jpeg.width;
  info->height = jpeg.height;
  info->bits = jpeg.bits;
  info->heldRows = jpeg.heldRows;
  return picture;
}

std::unique_ptr<CPicture> Decode(const std::string& path, RuntimeFileInfo* info, bool pixels) {
  const Kind kind = KindOf(path);
  std::unique_ptr<CPicture> picture;
  RuntimeFileInfo found;
  bool known = false;
  switch (kind) {
    case Kind::kJpeg:
      found.word = "JPG";
      known = (picture = DecodeJpegFile(path, &found, pixels)) != nullptr;
      break;
    case Kind::kTiff:
      found.word = "TIF";
      if (pixels) {
        known = (picture = DecodeTiff(path, &found)) != nullptr;
      } else {
        auto tiff = OpenTiff(path);
        known = tiff && DescribeTiff(tiff.get(), FileBytes(path), &found);
      }
      break;
    case Kind::kIcon:
      found.word = IsIcwName(path) ? "ICW" : "ICO";
      known = (picture = DecodeIcon(path, &found)) != nullptr;
      break;
    case Kind::kMetafile:
      found.word = "WMF";
      known = true;
      break;
    case Kind::kNone: break;
  }
  // Every decoder but the JPEG one fills the whole picture or fails.
  if (kind != Kind::kJpeg) found.heldRows = found.height;
  *info = known ? found : RuntimeFileInfo();
  return known && picture && picture->HasPixels() ? std::move(picture) : nullptr;
}

}  // namespace

RuntimeFileInfo DescribeRuntimeFile(const std::string& path) {
  RuntimeFileInfo info;
  try {
    Decode(path, &info, false);
  } catch (...) {
    info = RuntimeFileInfo();
  }
  return info;
}

std::unique_ptr<CPicture> DecodeRuntimeFile(const std::string& path, int* heldRows) {
  RuntimeFileInfo info;
  try {
    std::unique_ptr<CPicture> picture = Decode(path, &info, true);
    *heldRows = info.heldRows;
    return picture;
  } catch (...) {
    return nullptr;
  }
}
