/*
 * Builds small GIF files byte by byte, or has ImageMagick's convert write them, and checks what
 * GifReader makes of them. Join strings header, extension blocks, images and trailer together, and
 * Image takes its pixel data from the LZW encoder LzwData. Decode runs the reader over the bytes
 * in memory and turns the outcome into a short word, so that a test compares a failure like a
 * value. Reader and bitmap stay with the test, which can still inspect rows and sizes after an
 * error; each decode gets a reader of its own.
 */
#include "formats/gif_reader.h"

#include <gtest/gtest.h>

#include <map>

#include "formats/codec_test_support.h"
#include "formats/graphics_exceptions.h"
#include "formats/stream.h"
#include "testsupport/temp_folder.h"

using namespace codec_tests;

namespace {

using Bytes = std::vector<uint8_t>;

// LZW-compresses indices as GIF image data (minimum code size byte, sub-blocks, terminator). With
// `clearWhenFull` off, a full table is kept and no clear code is sent (a deferred clear).
Bytes LzwData(const Bytes& indices, int minimum, bool clearWhenFull = true) {
  Bytes packed;
  uint32_t bits = 0;
  int count = 0;
  int size = minimum + 1;
  // Appends a code in the width current at the call, lowest bits first. With 3-bit codes, 4
  // followed by 1 gives 4 | 1 << 3 = 12. Whole bytes leave at once, so at most 7 bits wait and a
  // 12-bit code still fits beside them.
  auto put = [&](int code) {
    bits |= uint32_t(code) << count;
    count += size;
    while (count >= 8) {
      packed.push_back(uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  const int clear = 1 << minimum;
  std::map<std::pair<int, int>, int> table;
  // The indices take the codes below `clear`, then come the clear and end codes. For a minimum of
  // 2 these are 4 and 5, and the first string entered gets 6.
  int next = clear + 2;
  put(clear);
  int prefix = -1;
  for (uint8_t index : indices) {
    if (prefix < 0) {
      prefix = index;
      continue;
    }
    auto found = table.find({prefix, index});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    put(prefix);
    if (next < 4096) {
      table[{prefix, index}] = next++;
      // The width grows once an entry is made that needs it, not when the last code of the old
      // width is given out: with 3 bits, entries 6 and 7 change nothing and entry 8 moves to 4
      // bits. A decoder makes each entry one code later than the encoder, so widening earlier
      // would put the two out of step.
      if (next - 1 == (1 << size) && size < 12)
        ++size;
    } else if (clearWhenFull) {
      // The clear code must leave before `size` is reset, since the decoder still reads 12-bit
      // codes until it has seen it.
      put(clear);
      table.clear();
      next = clear + 2;
      size = minimum + 1;
    }
    prefix = index;
  }
  // Only empty input leaves no prefix; the data is then just the clear and end codes, as in the
  // zero width case below.
  if (prefix >= 0)
    put(prefix);
  put(clear + 1);
  if (count)
    packed.push_back(uint8_t(bits));
  Bytes data = {uint8_t(minimum)};
  // Each sub-block starts with its length in one byte, hence the limit of 255: 300 packed bytes
  // become blocks of 255 and 45. The zero length after the loop ends the chain.
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    data.push_back(uint8_t(n));
    data.insert(data.end(), packed.begin() + long(at), packed.begin() + long(at + n));
  }
  data.push_back(0);
  return data;
}

// The table's size is stored as n, meaning 2^(n+1) colours of 3 bytes. Twelve bytes stop the loop
// at n = 1 and give flags 0x81; 768 bytes give n = 7. An empty table leaves the flags 0, so the
// file declares none.
Bytes Header(const char* version, int width, int height, const Bytes& globalRgb) {
  uint8_t flags = 0;
  if (!globalRgb.empty()) {
    int n = 0;
    while ((3 << (n + 1)) < int(globalRgb.size()))
      ++n;
    flags = uint8_t(0x80 | n);
  }
  const uint8_t fields[13] = {'G', 'I', 'F', uint8_t(version[0]), uint8_t(version[1]), uint8_t(version[2]),
                              uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), flags, 0, 0};
  Bytes h(fields, fields + 13);
  h.insert(h.end(), globalRgb.begin(), globalRgb.end());
  return h;
}

// `flags` goes in as given, so the caller must make it agree with `localRgb`: 0x80 announces a
// local table of two colours and needs exactly 6 bytes. 0x40 marks the rows as interlaced.
Bytes Image(int width, int height, const Bytes& indices, int minimum, uint8_t flags = 0, const Bytes& localRgb = {},
            bool clearWhenFull = true) {
  Bytes b = {0x2C, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), flags};
  b.insert(b.end(), localRgb.begin(), localRgb.end());
  const Bytes data = LzwData(indices, minimum, clearWhenFull);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Control(bool transparent, uint8_t index) { return {0x21, 0xF9, 4, uint8_t(transparent ? 1 : 0), 0, 0, index, 0}; }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Bytes kFourColours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
const Bytes kTrailer = {0x3B};

// Decodes; answers the error's kind ("" when none).
std::string Decode(const Bytes& file, CodecBitmap& bitmap, GifReader& reader) {
  CStream stream;
  stream.OpenMemory(file.data(), uint32_t(file.size()));
  // An exception of another kind is not caught here and fails the calling test.
  try {
    reader.ReadImage(stream, bitmap);
    return "";
  } catch (const EGifNotAGifFile&) {
    return "not a GIF";
  } catch (const EGifCorruptFile&) {
    return "corrupt";
  } catch (const EGifNoMoreImages&) {
    return "no more images";
  } catch (const EGifFileReadError&) {
    return "read error";
  }
}

Bytes Column(const CodecBitmap& bitmap) {
  Bytes column;
  for (uint32_t y = 0; y < bitmap.Height(); ++y)
    column.push_back(bitmap.Row(y)[0]);
  return column;
}

}  // namespace

TEST(GifReaderConformanceTest, ImageMagickGifsDecodeToItsPixels) {
  testsupport::TempFolder folder;
  const std::string source = WriteTestPicture(folder.Path().string(), 45, 31);
  const std::string gif = folder.File("case.gif");
  struct Case {
    std::string name, options;
    bool transparent;
  } cases[] = {
      {"2 colours", "-colors 2", false},
      {"4 colours", "-colors 4", false},
      {"16 colours", "-colors 16", false},
      {"256 colours", "-colors 256", false},
      {"interlaced", "-colors 64 -interlace GIF", false},
      {"transparent", "-colors 32 -fill red -draw 'rectangle 3,3 20,9' -transparent red", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes over the same file, so a failed conversion has to end the test here;
    // otherwise the picture of the case before would be checked under this case's name.
    ASSERT_TRUE(Tool("convert " + source + " " + c.options + " '" + gif + "'"));
    CodecBitmap bitmap;
    GifReader reader;
    ASSERT_EQ(Decode(ReadBytes(gif), bitmap, reader), "");
    EXPECT_EQ(reader.RowsStored(), 31u);
    const std::vector<uint16_t> reference = ReferenceRgba16(gif, folder.Path().string());
    ASSERT_EQ(reference.size(), 45u * 31 * 4);
    EXPECT_EQ(reader.transparentIndex >= 0, c.transparent);
    int mismatches = 0, transparentPixels = 0;
    for (uint32_t y = 0; y < 31; ++y)
      for (uint32_t x = 0; x < 45; ++x) {
        const uint16_t* p = &reference[(y * 45 + x) * 4];
        // A fully transparent pixel has no colour worth comparing, so its index is checked
        // instead. If the reader found no transparent index, -1 matches no stored index and each
        // such pixel counts as a mismatch.
        if (p[3] == 0) {
          ++transparentPixels;
          mismatches += bitmap.Row(y)[x] != reader.transparentIndex;
          continue;
        }
        uint8_t r, g, b;
        bitmap.GetPixel(y, x, r, g, b);
        // The reference has 16 bits a channel, the bitmap 8, so only the high byte is compared.
        mismatches += r != p[0] >> 8 || g != p[1] >> 8 || b != p[2] >> 8;
      }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(transparentPixels > 0, c.transparent);
  }

  // An animation whose second frame alone is transparent: the first image has no transparent index.
  ASSERT_TRUE(Tool("convert " + source + " -colors 16 \\( " + source +
                   " -colors 16 -fill red -draw 'rectangle 0,0 9,9' -transparent red \\) '" + gif + "'"));
  CodecBitmap bitmap;
  GifReader reader;
  ASSERT_EQ(Decode(ReadBytes(gif), bitmap, reader), "");
  EXPECT_EQ(reader.transparentIndex, -1);
  EXPECT_TRUE(reader.ImageFollows());
}

TEST(GifReaderTest, SmallFilesDecodeWithTheirTables) {
  CodecBitmap bitmap;
  GifReader reader;
  ASSERT_EQ(Decode(Join({Header("87a", 2, 2, kFourColours), Image(2, 2, {0, 1, 2, 3}, 2), kTrailer}), bitmap, reader), "");
  EXPECT_EQ(bitmap.BitCount(), 8u);
  EXPECT_EQ(bitmap.ColorCount(), 4u);
  EXPECT_EQ(bitmap.Row(0)[1], 1);
  EXPECT_EQ(bitmap.Row(1)[0], 2);
  EXPECT_EQ(bitmap.ColorMapEntry(1)[2], 255);  // red, stored blue-green-red
  EXPECT_FALSE(reader.ImageFollows());

  // A local table of two entries replaces the global one; index 3 lies beyond it and reads black.
  GifReader local;
  // The pixel data still uses a minimum code size of 2, which is how index 3 can be written
  // although the local table ends at 1. Index 1 must now give 40, 50, 60 and no longer the global
  // red.
  ASSERT_EQ(Decode(Join({Header("89a", 4, 1, kFourColours), Image(4, 1, {0, 1, 3, 1}, 2, 0x80, {10, 20, 30, 40, 50, 60}), kTrailer}),
                   bitmap, local),
            "");
  EXPECT_EQ(bitmap.ColorCount(), 2u);
  uint8_t r, g, b;
  bitmap.GetPixel(0, 1, r, g, b);
  EXPECT_EQ(r, 40);
  bitmap.GetPixel(0, 2, r, g, b);
  EXPECT_EQ(r + g + b, 0);

  // Interlaced rows land by the four passes.
  GifReader interlaced;
  // The passes take row 0, then row 4, then 2 and 6, then the odd rows. The picture is one pixel
  // wide, so Column sees all of it, and the fifth index in the file, 0, must turn up in row 1.
  ASSERT_EQ(Decode(Join({Header("89a", 1, 8, kFourColours), Image(1, 8, {0, 1, 2, 3, 0, 1, 2, 3}, 2, 0x40), kTrailer}), bitmap,
                   interlaced),
            "");
  EXPECT_EQ(Column(bitmap), (Bytes{0, 0, 2, 1, 1, 2, 3, 3}));  // file rows land on 0, 4, 2, 6, 1, 3, 5, 7
}

TEST(GifReaderTest, FullTableWithoutClearKeepsDecoding) {
  Bytes indices;
  // With 8-bit indices the first free code is 258, so 3838 entries fill the table. These 10800
  // varied indices reach that point well before they end, and the rest tests decoding with a full
  // table.
  for (int i = 0; i < 120 * 90; ++i)
    indices.push_back(uint8_t((i * 7 + i / 13 + (i * i) % 11) % 256));
  Bytes palette(768);
  for (int i = 0; i < 768; ++i)
    palette[size_t(i)] = uint8_t(i);
  // With clearing on, the decoder must start a new table at 12 bits; with it off, it must go on
  // with the full one and add nothing. The pixels have to be the same either way.
  for (bool clearWhenFull : {true, false}) {
    CodecBitmap bitmap;
    GifReader reader;
    ASSERT_EQ(Decode(Join({Header("89a", 120, 90, palette), Image(120, 90, indices, 8, 0, {}, clearWhenFull), kTrailer}), bitmap,
                     reader),
              "");
    Bytes decoded;
    for (uint32_t y = 0; y < 90; ++y)
      decoded.insert(decoded.end(), bitmap.Row(y), bitmap.Row(y) + 120);
    EXPECT_EQ(decoded, indices) << "clear when full: " << clearWhenFull;
  }
}

TEST(GifReaderTest, BlockStructureAndLimits) {
  const Bytes image = Image(2, 2, {0, 1, 2, 3}, 2);
  const Bytes comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
  const Bytes application = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  const Bytes unknown = {0x21, 0x99, 2, 7, 7, 0};
  Bytes badCodeSize1 = image, badCodeSize9 = image;
  // An image without a local table starts with a 10-byte descriptor, so byte 10 is the minimum
  // code size. The data behind it stays as encoded for 2.
  badCodeSize1[10] = 1;
  badCodeSize9[10] = 9;
  struct Case {
    const char* name;
    Bytes file;
    std::string error;
  } cases[] = {
      {"extensions before the image", Join({Header("89a", 2, 2, kFourColours), comment, application, unknown, image, kTrailer}), ""},
      {"trailer before any image", Join({Header("89a", 2, 2, kFourColours), kTrailer}), "no more images"},
      {"control block of size 5", Join({Header("89a", 2, 2, kFourColours), {0x21, 0xF9, 5, 1, 0, 0, 0, 0, 0}, image, kTrailer}),
       "corrupt"},
      {"no trailer after the image", Join({Header("89a", 2, 2, kFourColours), image}), "corrupt"},
      {"not a GIF", Join({{'G', 'I', 'F', '8', '8', 'a', 2, 0, 2, 0, 0, 0, 0}, image}), "not a GIF"},
      {"short header", {'G', 'I', 'F'}, "read error"},
      {"no colour table", Join({Header("89a", 2, 2, {}), image, kTrailer}), "corrupt"},
      {"minimum code size 1", Join({Header("89a", 2, 2, kFourColours), badCodeSize1, kTrailer}), "corrupt"},
      {"minimum code size 9", Join({Header("89a", 2, 2, kFourColours), badCodeSize9, kTrailer}), "corrupt"},
      {"zero width", Join({Header("89a", 2, 2, kFourColours), Image(0, 2, {}, 2), kTrailer}), "corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecBitmap bitmap;
    GifReader reader;
    EXPECT_EQ(Decode(c.file, bitmap, reader), c.error);
    if (std::string(c.name) == "no trailer after the image") {
      EXPECT_EQ(reader.RowsStored(), 2u) << "the image was complete before the scan failed";
    }
  }
}

TEST(GifReaderTest, TransparencyComesFromTheFirstImageOnly) {
  const Bytes image = Image(2, 2, {0, 1, 2, 3}, 2);
  CodecBitmap bitmap;
  GifReader first;
  // The reader goes on to the trailer after storing the first image and so meets the second
  // control block too. Index 2 must survive that.
  ASSERT_EQ(Decode(Join({Header("89a", 2, 2, kFourColours), Control(true, 2), image, Control(true, 3), image, kTrailer}), bitmap,
                   first),
            "");
  EXPECT_EQ(first.transparentIndex, 2);
  GifReader second;
  // Here the first block's flag is clear, so its index 1 does not count, and the later block must
  // not fill the gap with 3.
  ASSERT_EQ(Decode(Join({Header("89a", 2, 2, kFourColours), Control(false, 1), image, Control(true, 3), image, kTrailer}), bitmap,
                   second),
            "");
  EXPECT_EQ(second.transparentIndex, -1);
}

TEST(GifReaderTest, HeaderOnlyReportsTheImageSize) {
  CodecBitmap bitmap;
  GifReader reader;
  reader.headerOnly = 1;
  Bytes indices(100 * 50, 1);
  // A header-only read ends by throwing the read error even though the file is whole, so callers
  // take the size from the reader afterwards. It is the image's 100 x 50, not the 640 x 480 of the
  // header.
  EXPECT_EQ(Decode(Join({Header("89a", 640, 480, kFourColours), Image(100, 50, indices, 2), kTrailer}), bitmap, reader), "read error");
  EXPECT_EQ(reader.imageWidth, 100);
  EXPECT_EQ(reader.imageHeight, 50);
  EXPECT_TRUE(bitmap.Empty());
}

namespace {
void CancelAlways(int, int, int* cancel) { *cancel = 1; }
}  // namespace

TEST(GifReaderTest, DamagedDataKeepsDecodedRowsAndCancelStaysInside) {
  Bytes indices;
  uint32_t seed = 1;
  for (int i = 0; i < 64 * 64; ++i) {
    // The unsigned product wraps, giving the same sequence on each run. Two bits from the middle
    // of the seed make indices that compress poorly, so the compressed data is spread fairly
    // evenly over the rows.
    seed = seed * 1103515245 + 12345;
    indices.push_back(uint8_t(seed >> 16 & 3));
  }
  const Bytes whole = Join({Header("89a", 64, 64, kFourColours), Image(64, 64, indices, 2), kTrailer});
  // Half the bytes end inside the image data, so some rows are complete and others never arrive.
  // The bounds on RowsStored below leave room for where exactly the cut falls.
  const Bytes cut(whole.begin(), whole.begin() + long(whole.size() / 2));
  CodecBitmap bitmap;
  GifReader reader;
  EXPECT_EQ(Decode(cut, bitmap, reader), "read error");
  EXPECT_GT(reader.RowsStored(), 5u);
  EXPECT_LT(reader.RowsStored(), 64u);
  EXPECT_EQ(bitmap.Row(2)[5], indices[2 * 64 + 5]);

  // A cancel ends the image with nothing stored; the scan then resumes inside the image data.
  GifReader cancelled;
  cancelled.progress = CancelAlways;
  // The cancel itself raises no error of its own kind: what the test sees is the scan for the next
  // block failing on leftover image data.
  EXPECT_EQ(Decode(whole, bitmap, cancelled), "corrupt");
  EXPECT_EQ(cancelled.RowsStored(), 0u);
}
