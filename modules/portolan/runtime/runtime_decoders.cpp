/*
 * Recognises a picture file by its first bytes and describes or decodes it for the runtime. Both
 * public functions go through Decode, which picks the kind, hands JPEG and TIFF to their own
 * readers and decodes icons here; metafiles are only named. Icon data is untrusted input, so each
 * offset, size and count taken from it is checked against the bytes at hand before it is used. A
 * failure of any sort ends as an empty description or a null picture, never as an exception.
 */
#include "modules/portolan/runtime/runtime_decoders.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/png_file.h"
#include "formats/stream.h"
#include "modules/portolan/runtime/runtime_jpeg.h"
#include "modules/portolan/runtime/runtime_tiff.h"
#include "picture/picture.h"
#include "picture/file_helpers.h"

namespace {

// Icon images are read whole into memory; a larger entry is refused.
constexpr uint32_t kMaxIconImageBytes = 64u << 20;

// Decided by content alone; the file name only chooses between the words ICO and ICW.
enum class Kind { kNone, kJpeg, kTiff, kIcon, kMetafile };

// Put together byte by byte, so the address need not be aligned and the machine's byte order does
// not matter. The caller makes sure the bytes exist.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }

// Gives fewer bytes for a short file and none for one that cannot be opened, so callers must test
// the size before indexing.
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
  // Classic TIFF (42) and BigTIFF (43), in either byte order.
  if (b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
                        (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43))))
    return Kind::kTiff;
  // The icon header is a zero word, the type 1 and the number of images. An icon that announces no
  // images is not taken as one.
  if (b.size() >= 6 && Le16(b.data()) == 0 && Le16(b.data() + 2) == 1 && Le16(b.data() + 4) > 0) return Kind::kIcon;
  // A metafile starts either with the placeable key or directly with its header, whose second word
  // is the header's own size, 9 words.
  if (b.size() >= 4 && (Le32(b.data()) == 0x9AC6CDD7u || (Le16(b.data()) <= 2 && Le16(b.data() + 2) == 9)))
    return Kind::kMetafile;
  return Kind::kNone;
}

bool IsIcwName(const std::string& path) {
  std::string extension = FindFileExtension(path);
  // The cast keeps letters outside ASCII from reaching tolower as negative numbers, which it does
  // not allow.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "icw";
}

// Fills `rows` rows of the picture from `first` on from rows of blue, green, red, alpha pixels; the picture
// gets an alpha plane (opaque until then) at the first pixel that is not opaque.
void StoreColorsAndAlpha(CPicture* picture, const uint8_t* bgra, int first, int rows) {
  const size_t width = static_cast<size_t>(picture->GetWidth());
  // A picture that already has an alpha plane counts as not opaque from the start. When a picture
  // is filled in several parts, a later, fully opaque part must still write its alpha rows.
  bool opaque = !picture->HasAlpha();
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = bgra + 4 * width * y;
    uint8_t* dst = picture->GetRow(first + y);
    for (size_t x = 0; x < width; ++x, src += 4, dst += 3) {
      std::memcpy(dst, src, 3);
      opaque = opaque && src[3] == 255;
    }
  }
  // If the plane cannot be created, the picture keeps its colours and stays without alpha.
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
  // Size and position of the image data as the file claims them; usable only after ChooseIconEntry
  // has checked them.
  uint32_t size = 0, offset = 0;
};

// The largest image of the icon, the deepest among equals; false for a damaged directory.
bool ChooseIconEntry(const std::vector<uint8_t>& file, IconEntry* chosen) {
  // The caller has made sure of the six header bytes. A directory for 3 images needs 6 + 48 = 54
  // bytes.
  const int count = Le16(file.data() + 4);
  if (file.size() < 6 + 16u * count) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = file.data() + 6 + 16 * i;
    // Width and height are one byte each, and 0 stands for 256.
    IconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, Le16(e + 6), Le32(e + 8), Le32(e + 12)};
    // The offset is checked first so that the subtraction cannot go below zero; adding offset and
    // size instead could wrap around in 32 bits. A bad entry is passed over and the others stay in
    // the running.
    if (entry.offset >= file.size() || entry.size > file.size() - entry.offset || entry.size > kMaxIconImageBytes)
      continue;
    // An image of 48 x 48 at 4 bits wins over one of 32 x 32 at 32 bits, 2304 pixels against 1024.
    // Depth decides only between equal areas, and of full equals the first stays.
    const long long area = 1LL * entry.width * entry.height, best = 1LL * chosen->width * chosen->height;
    if (!found || area > best || (area == best && entry.bits > chosen->bits)) *chosen = entry;
    found = true;
  }
  return found;
}

// A device-independent icon image: the colour rows (1, 4, 8, 24 or 32 bits) over twice the height, the
// transparency mask after them, which is not kept; a 32-bit image keeps its alpha.
std::unique_ptr<CPicture> DecodeIconDib(const uint8_t* data, uint32_t size) {
  // All header fields read below lie within these 40 bytes.
  if (size < 40 || Le32(data) < 40) return nullptr;
  const uint32_t headerSize = Le32(data);
  const int32_t width = static_cast<int32_t>(Le32(data + 4));
  // The stored height counts the colour rows and the mask together, so a 16-row icon says 32. A
  // negative height is refused below.
  const int32_t height = static_cast<int32_t>(Le32(data + 8)) / 2;
  const int bits = Le16(data + 14);
  if (Le32(data + 16) != 0 || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  // A count of 0, or one larger than the depth can address, means the full palette: 16 colours at
  // 4 bits.
  uint32_t colours = bits <= 8 ? Le32(data + 32) : 0;
  if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
  // Computed in 64 bits, so that a huge header size cannot wrap round and pass the check below.
  const uint64_t paletteAt = headerSize, pixelsAt = paletteAt + 4ull * colours;
  // Rows are filled up to four bytes: 17 pixels at 4 bits are 68 bits, which take 12 bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  // Only the colour rows must be there. The mask is never read, so a file that ends before it
  // still decodes.
  if (pixelsAt + stride * height > size) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(width, height)) return nullptr;
  if (bits == 32) {
    // Blue, green, red, alpha rows from the bottom; an image whose alpha bytes are all 0 predates alpha and
    // is opaque.
    std::vector<uint8_t> bgra(4 * static_cast<size_t>(width) * height);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
      // The last stored row is the top one, so row 0 is read from height - 1.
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
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 shifts by 8 - 4 - 4 = 0 and
      // takes the low half of the byte; x = 0 shifts by 4 and takes the high half.
      const int index = (src[x / perByte] >> (8 - bits - bits * (x % perByte))) & ((1 << bits) - 1);
      // An index past a short palette takes its last colour: with 10 colours, 12 becomes 9.
      // Without the limit, bytes after the palette would be used as colours.
      std::memcpy(dst, palette + 4 * std::min<uint32_t>(index, colours - 1), 3);
    }
  }
  return picture;
}

// A PNG-coded icon image with its stored colours and its alpha; none when its image data cannot fill the
// picture it claims and the picture is larger than a cut file of that data may make.
std::unique_ptr<CPicture> DecodeIconPng(const uint8_t* data, uint32_t size) {
  CStream stream;
  // Tested before any pixel memory is set aside, so a small entry cannot claim a huge picture and
  // get it.
  if (!stream.OpenMemory(data, size) || !PngDataCanFillPicture(stream)) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // Must be set before PNG_IMAGE_SIZE is used and before the read is finished: it makes libpng
  // deliver four bytes a pixel in the order StoreColorsAndAlpha expects.
  image.format = PNG_FORMAT_BGRA;
  auto picture = std::make_unique<CPicture>();
  std::vector<uint8_t> pixels;
  const bool sized = image.width >= 1 && image.height >= 1 && image.width <= kMaxPictureSide &&
                     image.height <= kMaxPictureSide && picture->Create(static_cast<int>(image.width),
                                                                        static_cast<int>(image.height));
  if (sized) pixels.resize(PNG_IMAGE_SIZE(image));
  // A refused size leaves before libpng has finished, so its read state has to be freed here.
  if (!sized || !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  StoreColorsAndAlpha(picture.get(), pixels.data(), 0, picture->GetHeight());
  return picture;
}

// Fills info only when an image was decoded. There is no second try: if the chosen image fails,
// the whole icon does.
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
    // The image's own header is trusted over the directory for the depth. The bytes are there,
    // since DecodeIconDib accepts nothing under 40.
    entry.bits = Le16(data + 14);
  }
  info->width = picture->GetWidth();
  info->height = picture->GetHeight();
  // A PNG image keeps the directory's depth, and 32 stands in when that is 0.
  info->bits = entry.bits ? entry.bits : 32;
  info->heldRows = info->height;
  return picture;
}

// info is filled even when no picture comes back; Decode then throws it away.
std::unique_ptr<CPicture> DecodeJpegFile(const std::string& path, RuntimeFileInfo* info, bool pixels,
                                         ProgressOps* progress) {
  RuntimeJpegInfo jpeg;
  std::unique_ptr<CPicture> picture = ReadJpegWithLibjpeg(path, &jpeg, pixels, progress);
  info->width = jpeg.width;
  info->height = jpeg.height;
  info->bits = jpeg.bits;
  info->heldRows = jpeg.heldRows;
  return picture;
}

std::unique_ptr<CPicture> Decode(const std::string& path, RuntimeFileInfo* info, bool pixels,
                                 ProgressOps* progress) {
  // The result is gathered in a local and handed out only if the file is known, so a failed
  // decoder leaves no half-filled description.
  const Kind kind = KindOf(path);
  std::unique_ptr<CPicture> picture;
  RuntimeFileInfo found;
  bool known = false;
  switch (kind) {
    case Kind::kJpeg:
      found.word = "JPG";
      known = (picture = DecodeJpegFile(path, &found, pixels, progress)) != nullptr;
      break;
    case Kind::kTiff:
      found.word = "TIF";
      // Only TIFF has a way to describe without making a picture; here known can be true while
      // picture stays null.
      known = pixels ? (picture = DecodeTiffFile(path, &found, progress)) != nullptr
                     : DescribeTiffFile(path, &found);
      break;
    case Kind::kIcon:
      found.word = IsIcwName(path) ? "ICW" : "ICO";
      // An icon is decoded in full even when only its description is wanted, so one that cannot be
      // decoded is not described either.
      known = (picture = DecodeIcon(path, &found)) != nullptr;
      break;
    case Kind::kMetafile:
      found.word = "WMF";
      // Known without a size and without a picture, so a description names it while a load returns
      // null.
      known = true;
      break;
    case Kind::kNone: break;
  }
  *info = known ? found : RuntimeFileInfo();
  // A picture object without pixels is not passed on, so callers get either something to show or
  // null.
  return known && picture && picture->HasPixels() ? std::move(picture) : nullptr;
}

}  // namespace

RuntimeFileInfo DescribeRuntimeFile(const std::string& path) {
  RuntimeFileInfo info;
  try {
    Decode(path, &info, false, nullptr);
  } catch (...) {
    // Whatever was filled before the exception is dropped; the caller sees the same as for an
    // unknown file.
    info = RuntimeFileInfo();
  }
  return info;
}

std::unique_ptr<CPicture> DecodeRuntimeFile(const std::string& path, int* heldRows, ProgressOps* progress) {
  RuntimeFileInfo info;
  try {
    std::unique_ptr<CPicture> picture = Decode(path, &info, true, progress);
    *heldRows = info.heldRows;
    return picture;
  } catch (...) {
    // On this way out *heldRows keeps what the caller put there, so it counts only together with a
    // picture.
    return nullptr;
  }
}
