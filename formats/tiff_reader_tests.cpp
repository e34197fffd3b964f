/*
 * Exercises LoadTiffFile and GetTiffInfo on two kinds of input. Files written by ImageMagick and
 * tiffcp are decoded and compared with what outside tools report for the same file. Files
 * assembled byte by byte with CTiffBuilder cover layouts and damage chosen tag by tag, with
 * expected pixels worked out by hand. Either way the bytes go to a file in a TempFolder first,
 * since both functions take a path. A load counts as good when it returns 1 and as refused when it
 * returns 0.
 */
#include "formats/tiff_reader.h"

#include <gtest/gtest.h>

#include "formats/format_test_support.h"
#include "picture/byte_order.h"

using formats_test::Convert;
using testsupport::TempFolder;

namespace {

// Builds a small TIFF file: one directory of SHORT or LONG entries and the strips given.
class CTiffBuilder {
 public:
  explicit CTiffBuilder(bool intel) : intel_(intel) {}
  CTiffBuilder& Short(uint16_t tag, std::vector<uint32_t> values) { return Add(tag, 3, std::move(values)); }
  CTiffBuilder& Long(uint16_t tag, std::vector<uint32_t> values) { return Add(tag, 4, std::move(values)); }
  // Writes the count and the value field exactly as given, with no data behind them, so an entry
  // can claim an array that the file does not hold.
  CTiffBuilder& Raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
    entries_.push_back({tag, type, count, {}, field, true});
    return *this;
  }
  // Strip data; its offsets and byte counts become tags 273 and 279 (LONG).
  CTiffBuilder& Strips(std::vector<std::string> strips) {
    // Replaces earlier strips rather than adding to them. A test that needs false offsets or sizes
    // leaves this out and sets tags 273 and 279 itself.
    strips_ = std::move(strips);
    return *this;
  }
  // Works on a copy of the entries, so a builder can be built, given another tag and built again.
  // The output order is header, directory, strips, then the values too long for their entries.
  std::string Build() const {
    std::vector<Entry> entries = entries_;
    // The two strip tags have to be counted before they exist, because every offset depends on the
    // directory's length. With 8 entries, strip data starts at 8 + 2 + 12 * 8 + 4 = 110.
    const size_t count = entries.size() + (strips_.empty() ? 0 : 2);
    size_t dataAt = 8 + 2 + 12 * count + 4;
    std::string data;
    // Strips come first after the directory so their offsets are known.
    std::vector<uint32_t> offsets, sizes;
    for (const std::string& strip : strips_) {
      offsets.push_back(static_cast<uint32_t>(dataAt + data.size()));
      sizes.push_back(static_cast<uint32_t>(strip.size()));
      data += strip;
    }
    if (!strips_.empty()) {
      entries.push_back({273, 4, static_cast<uint32_t>(offsets.size()), offsets, 0, false});
      entries.push_back({279, 4, static_cast<uint32_t>(sizes.size()), sizes, 0, false});
    }
    // TIFF wants directory entries in ascending tag order. Sorting here lets tests add tags in any
    // order, such as 338 after RgbTiff has finished.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    std::string out = intel_ ? "II" : "MM";
    out += U16(42) + U32(8) + U16(static_cast<uint16_t>(count));
    std::string tail;
    for (const Entry& e : entries) {
      out += U16(e.tag) + U16(e.type) + U32(e.count);
      if (e.raw) {
        out += U32(e.field);
        continue;
      }
      std::string values;
      for (uint32_t v : e.values) values += e.type == 3 ? U16(static_cast<uint16_t>(v)) : U32(v);
      // Values of four bytes or fewer sit in the entry itself, at its low-address end in both byte
      // orders: a big-endian SHORT 2 becomes 00 02 00 00. Three SHORTs take six bytes and go to
      // the tail.
      if (values.size() <= 4) {
        out += values + std::string(4 - values.size(), '\0');
      } else {
        // The offset must be taken before the values are appended, while the tail's size is still
        // the place where they will start.
        out += U32(static_cast<uint32_t>(dataAt + data.size() + tail.size()));
        tail += values;
      }
    }
    // The zero is the offset of the next directory, which ends the chain after this one.
    return out + U32(0) + data + tail;
  }

 private:
  // When raw is set, field is written and values is ignored; otherwise values is written and field
  // is ignored.
  struct Entry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint32_t> values;
    uint32_t field;
    bool raw;
  };
  CTiffBuilder& Add(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
    // Braced initialisers are evaluated left to right, so the size is read before values is moved
    // from.
    entries_.push_back({tag, type, static_cast<uint32_t>(values.size()), std::move(values), 0, false});
    return *this;
  }
  // Header and directory numbers pass through here or U32 and follow the file's byte order. Strip
  // bytes do not, as 8-bit samples have none.
  std::string U16(uint16_t v) const {
    uint8_t b[2];
    intel_ ? WriteLe16(b, v) : WriteBe16(b, v);
    return std::string(reinterpret_cast<char*>(b), 2);
  }
  std::string U32(uint32_t v) const {
    uint8_t b[4];
    intel_ ? WriteLe32(b, v) : WriteBe32(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
  }

  bool intel_;
  std::vector<Entry> entries_;
  std::vector<std::string> strips_;
};

// An uncompressed RGB picture of the given size (3 bytes a pixel) with the common tags.
CTiffBuilder RgbTiff(bool intel, int width, int height, int samples, std::vector<std::string> strips) {
  // Each pixel takes as many strip bytes as there are samples. RowsPerStrip (278) and ExtraSamples
  // (338) are left out, for the caller to add where a test needs them.
  CTiffBuilder b(intel);
  b.Long(256, {static_cast<uint32_t>(width)}).Long(257, {static_cast<uint32_t>(height)});
  b.Short(258, std::vector<uint32_t>(samples, 8)).Short(259, {1}).Short(262, {2}).Short(277, {uint32_t(samples)});
  b.Strips(std::move(strips));
  return b;
}

struct Info {
  int result, width, height, bits;
  std::string name;
};
// Bits a sample as libtiff's tiffinfo reports them.
int TiffinfoBits(const std::string& path) {
  // The label is 13 characters long, so the number starts 13 past the match. The result is -1 when
  // tiffinfo prints no such line.
  std::string text = testsupport::ToolOutput("tiffinfo " + testsupport::ShellQuote(path));
  size_t at = text.find("Bits/Sample: ");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 13));
}

// Sizes and name start out zeroed, so a call that writes nothing yields zeros and an empty name
// instead of stray memory.
Info InfoOf(const std::string& path) {
  Info info{0, 0, 0, 0, ""};
  char name[256] = {};
  info.result = GetTiffInfo(path.c_str(), &info.width, &info.height, &info.bits, name);
  info.name = name;
  return info;
}

}  // namespace

TEST(TiffReader, AcceptedLayoutsLoadWithImageMagicksPixels) {
  TempFolder folder;
  // Odd sizes make packed rows end inside a byte: 47 pixels of 4 bits need 23.5 bytes, so a reader
  // that forgets the padding drifts from row to row. They also leave a short last strip, as 33
  // rows in strips of 7 end with one of 5.
  std::string source = formats_test::MakeSource(folder, 47, 33);
  // Alpha rises from left to right, so a constant or mirrored alpha plane would not pass the
  // comparison.
  std::string alphaSource = Convert(folder, source, "-alpha set -channel A -fx 'i/w' +channel", "png:alpha.png");
  std::string rgb = Convert(folder, source, "-type TrueColor -compress None", "tif:rgb.tif");
  // Palette sources with 8-bit colours, so that the map's high bytes are the colours ImageMagick reads.
  auto Reduced = [&](int colours) {
    return Convert(folder, source, "-colors " + std::to_string(colours) + " -depth 8",
                   "png:reduced" + std::to_string(colours) + ".png");
  };
  struct Case {
    std::string path;
    // RGB files report the whole pixel, 3 * 8 = 24 or 4 * 8 = 32. Palette files hold 0 here, and
    // the expected depth is then read from the file with tiffinfo.
    int bits;
    bool alpha;
  } cases[] = {
      {rgb, 24, false},
      {Convert(folder, source, "-type TrueColor -compress None -define tiff:endian=msb", "tif:rgb-mm.tif"), 24, false},
      {Convert(folder, source, "-type TrueColor -compress RLE -define tiff:endian=msb", "tif:packbits-mm.tif"), 24,
       false},
      {Convert(folder, alphaSource, "-compress RLE", "tif:rgba.tif"), 32, true},
      {Convert(folder, alphaSource, "-compress None -define tiff:endian=msb", "tif:rgba-mm.tif"), 32, true},
      {Convert(folder, Reduced(200), "-type Palette -compress None", "tif:p8.tif"), 0, false},
      {Convert(folder, Reduced(16), "-type Palette -compress RLE", "tif:p4.tif"), 0, false},
      {Convert(folder, Reduced(4), "-type Palette -compress None -define tiff:endian=msb", "tif:p2.tif"), 0, false},
      {Convert(folder, Reduced(2), "-type Palette -compress None", "tif:p1.tif"), 0, false},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // libtiff's own writer: both byte orders, one row or several rows a strip, PackBits.
  for (const char* options : {"-c none -B -r 1", "-c packbits -L -r 7", "-c packbits -B -r 5"}) {
    std::string path = folder.File(std::string("tiffcp") + std::to_string(all.size()) + ".tif");
    EXPECT_EQ(testsupport::RunTool(std::string("tiffcp ") + options + " " + testsupport::ShellQuote(rgb) + " " +
                                   testsupport::ShellQuote(path)), 0);
    all.push_back({path, 24, false});
  }
  std::string p4 = folder.File("p4.tif"), p4cp = folder.File("p4-packbits-mm.tif");
  EXPECT_EQ(testsupport::RunTool("tiffcp -c packbits -B -r 3 " + testsupport::ShellQuote(p4) + " " +
                                 testsupport::ShellQuote(p4cp)), 0);
  all.push_back({p4cp, 0, false});

  for (const Case& c : all) {
    // A new picture for each file keeps an alpha plane from one case out of the next case's
    // HasAlpha check.
    CPicture picture;
    ASSERT_EQ(LoadTiffFile(c.path.c_str(), &picture, nullptr), 1) << c.path;
    formats_test::ExpectSamePixels(picture, c.path);
    EXPECT_EQ(picture.HasAlpha(), c.alpha) << c.path;
    if (c.alpha) formats_test::ExpectSameAlpha(picture, c.path);
    EXPECT_EQ(picture.GetFilePath(), c.path);
    Info info = InfoOf(c.path);
    ASSERT_EQ(info.result, 1) << c.path;
    EXPECT_EQ(std::make_pair(info.width, info.height), testsupport::IdentifySize(c.path)) << c.path;
    EXPECT_EQ(info.bits, c.bits ? c.bits : TiffinfoBits(c.path)) << c.path;  // 0: a palette file
    EXPECT_EQ(picture.GetFormatName(), info.name);
  }
  EXPECT_EQ(InfoOf(folder.File("packbits-mm.tif")).name,
            "TIFF - Tagged Image File Format. Motorola Byte Order (Apple). Compression : Pack Bits (RLE).");
  EXPECT_EQ(InfoOf(rgb).name, "TIFF - Tagged Image File Format. Intel Byte Order (PC). Compression : None.");
}

TEST(TiffReader, DescribesButRefusesLzwCcittAndGreyFiles) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 40, 20);
  struct Case {
    const char* options;
    const char* target;
    // Kept apart from the load result, which is 0 for all four: LZW, Group 3 and grey files can
    // still be described, while Group 4 gives no info either.
    int infoResult;
    const char* nameEnd;
  } cases[] = {
      {"-type TrueColor -compress LZW", "tif:lzw.tif", 1, "Compression : LZW."},
      {"-monochrome -compress Fax", "tif:g3.tif", 1, "Compression : CCITT Fax Group 3."},
      {"-monochrome -compress Group4", "tif:g4.tif", 0, ""},
      {"-type Grayscale -compress None", "tif:grey.tif", 1, "Compression : None."},
  };
  for (const Case& c : cases) {
    std::string path = Convert(folder, source, c.options, c.target);
    CPicture picture;
    EXPECT_EQ(LoadTiffFile(path.c_str(), &picture, nullptr), 0) << c.target;
    Info info = InfoOf(path);
    EXPECT_EQ(info.result, c.infoResult) << c.target;
    EXPECT_TRUE(info.name.ends_with(c.nameEnd)) << info.name;
    if (c.infoResult) {
      EXPECT_EQ(std::make_pair(info.width, info.height), testsupport::IdentifySize(path));
    }
  }
}

TEST(TiffReader, HandBuiltLayouts) {
  TempFolder folder;
  std::string path = folder.File("built.tif");
  CPicture picture;
  // Each call overwrites the same file and reuses the same picture, so InfoOf(path) further down
  // describes whichever layout was loaded last.
  auto load = [&](const CTiffBuilder& builder) {
    testsupport::WriteFileBytes(path, builder.Build());
    return LoadTiffFile(path.c_str(), &picture, nullptr);
  };

  // Big-endian SHORT width; no RowsPerStrip: one strip.
  CTiffBuilder mm(false);
  // The width must be read by its type: the field holds 00 02 00 00, which taken as a LONG would
  // be 131072 instead of 2. SamplesPerPixel is absent too, and the three depths still load as RGB.
  mm.Short(256, {2}).Short(257, {1}).Short(258, {8, 8, 8}).Short(259, {1}).Short(262, {2});
  mm.Strips({std::string{1, 2, 3, 4, 5, 6}});
  ASSERT_EQ(load(mm), 1);
  EXPECT_EQ(picture.GetWidth(), 2);
  EXPECT_EQ(picture.GetRow(0)[3], 6);  // blue of the second pixel

  // A palette image without a colour map shows grey levels; 4 bits, width 5: three bytes a row.
  CTiffBuilder grey(true);
  grey.Short(256, {5}).Short(257, {2}).Short(258, {4}).Short(259, {1}).Short(262, {3}).Short(278, {1});
  // The first row unpacks to indices 0, 1, 2, 3, 4 and the last half byte is padding.
  grey.Strips({std::string{0x01, 0x23, 0x40}, std::string{char(0xFF), char(0xFF), char(0xF0)}});
  ASSERT_EQ(load(grey), 1);
  EXPECT_EQ(picture.GetRow(0)[3 * 3], 3);
  // Index 15 shows as level 15; it is not stretched to 255.
  EXPECT_EQ(picture.GetRow(1)[3 * 4], 15);
  EXPECT_EQ(InfoOf(path).bits, 4);

  // SamplesPerPixel 4 with an unassociated alpha sample: an alpha plane; 5 samples: none.
  ASSERT_EQ(load(RgbTiff(true, 1, 1, 4, {std::string{10, 20, 30, 40}}).Short(338, {2})), 1);
  ASSERT_TRUE(picture.HasAlpha());
  EXPECT_EQ(picture.GetAlphaPlane()[0], 40);
  EXPECT_EQ(InfoOf(path).bits, 32);
  // The picture used above already has an alpha plane, so a new one shows that this file produces
  // none.
  CPicture fresh;
  CTiffBuilder fiveSamples = RgbTiff(true, 1, 1, 5, {std::string{10, 20, 30, 40, 50}});
  testsupport::WriteFileBytes(path, fiveSamples.Short(338, {2, 0}).Build());
  ASSERT_EQ(LoadTiffFile(path.c_str(), &fresh, nullptr), 1);
  EXPECT_FALSE(fresh.HasAlpha());

  // Associated alpha is brought back to straight colours.
  ASSERT_EQ(load(RgbTiff(true, 1, 1, 4, {std::string{50, 100, 0, char(200)}}).Short(338, {1})), 1);
  EXPECT_EQ(picture.GetRow(0)[2], 64);  // 50 * 255 / 200, rounded
  // 100 * 255 / 200 is 127.5, so this also fixes that halves round up.
  EXPECT_EQ(picture.GetRow(0)[1], 128);

  // BitsPerSample shorter than SamplesPerPixel repeats its last value.
  CTiffBuilder shortBits(true);
  shortBits.Short(256, {1}).Short(257, {1}).Short(258, {8}).Short(259, {1}).Short(262, {2}).Short(277, {3});
  shortBits.Strips({std::string{7, 8, 9}});
  ASSERT_EQ(load(shortBits), 1);
  EXPECT_EQ(picture.GetRow(0)[0], 9);

  // A single sample in separate planes is the same layout as interleaved samples.
  ASSERT_EQ(load(grey.Short(284, {2})), 1);
  EXPECT_EQ(picture.GetRow(1)[3 * 4], 15);
}

TEST(TiffReader, MissingCompressionTagMeansUncompressed) {
  TempFolder folder;
  const std::string path = folder.File("plain.tif");
  CTiffBuilder b(true);
  // BitsPerSample and SamplesPerPixel are missing as well, yet the six bytes must load as two RGB
  // pixels of 8 bits a sample.
  b.Short(256, {2}).Short(257, {1}).Short(262, {2}).Strips({"abcdef"});
  testsupport::WriteFileBytes(path, b.Build());
  CPicture picture;
  ASSERT_EQ(LoadTiffFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(picture.GetRow(0)), 6), "cbafed");  // stored blue first
  char name[256] = {};
  // The size and depth pointers may be null when the caller wants just the name.
  ASSERT_EQ(GetTiffInfo(path.c_str(), nullptr, nullptr, nullptr, name), 1);
  EXPECT_NE(std::string(name).find("Compression : None."), std::string::npos) << name;
}

TEST(TiffReader, RefusesDamagedOrUnsupportedDirectories) {
  TempFolder folder;
  std::string path = folder.File("bad.tif");
  CPicture picture;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"4-bit RGB samples", [] {
         CTiffBuilder b(true);
         // Two pixels of 12 bits fill exactly three bytes, so the strip is long enough and the
         // sample depth is the reason for refusal.
         b.Short(256, {2}).Short(257, {1}).Short(258, {4, 4, 4}).Short(259, {1}).Short(262, {2}).Strips({"abc"});
         return b.Build();
       }()},
      {"fewer strip offsets than strips", [] {
         CTiffBuilder b = RgbTiff(true, 1, 4, 3, {"abc", "def"});
         // One row a strip makes four strips for four rows, but two are given.
         b.Short(278, {1});
         return b.Build();
       }()},
      {"array count that overflows", [] {
         CTiffBuilder b = RgbTiff(true, 1, 1, 3, {"abc"});
         // Claims 4294967295 SHORTs, about 8 GB, starting at offset 8. The rest is a valid 1 x 1
         // picture, so this entry alone must cause the refusal.
         b.Raw(320, 3, 0xFFFFFFFF, 8);
         return b.Build();
       }()},
      {"strip offset beyond the file", [] {
         CTiffBuilder b(true);
         b.Short(256, {1}).Short(257, {1}).Short(259, {1}).Short(262, {2});
         // The offset is set by hand, as Strips would compute a true one; the whole file is 86
         // bytes long.
         b.Long(273, {1000000}).Long(279, {3});
         return b.Build();
       }()},
      {"planar separate RGB", RgbTiff(true, 1, 1, 3, {"abc"}).Short(284, {2}).Build()},
      {"bits least significant first", RgbTiff(true, 1, 1, 3, {"abc"}).Short(266, {2}).Build()},
      // Files of a few dozen bytes claiming 32000 x 32000 are refused before a picture is made for them.
      {"strip too short for the picture", RgbTiff(true, 32000, 32000, 3, {"abc"}).Build()},
      {"PackBits strip too short for the picture", [] {
         CTiffBuilder b(true);
         // A PackBits strip may rightly be shorter than its rows, so its length has to be judged
         // by what it can expand to. These two bytes repeat x 128 times, while one row needs 96000
         // bytes.
         b.Long(256, {32000}).Long(257, {32000}).Short(258, {8, 8, 8}).Short(259, {32773}).Short(262, {2});
         return b.Strips({"\x81x"}).Build();
       }()},
      {"not a TIFF", std::string("II*\0", 4)},
      {"wrong magic", std::string("MM\0\x2B\0\0\0\x08\0\0", 10)},
  };
  for (const Case& c : cases) {
    testsupport::WriteFileBytes(path, c.bytes);
    EXPECT_EQ(LoadTiffFile(path.c_str(), &picture, nullptr), 0) << c.what;
  }
  // The strip holds exactly 2 * 30 * 3 = 180 bytes, so the file itself is valid and the 0 comes
  // from the cancelled progress.
  testsupport::WriteFileBytes(path, RgbTiff(true, 2, 30, 3, {std::string(180, 'x')}).Build());
  EXPECT_EQ(LoadTiffFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);
}
