#include <gtest/gtest.h>

#include "formats/format_test_support.h"
#include "formats/psd_reader.h"
#include "picture/byte_order.h"

using namespace std::string_literals;
using formats_test::Convert;
using testsupport::TempFolder;

namespace psd_reader_tests {

std::string Be16(int v) { return {static_cast<char>((v >> 8) & 255), static_cast<char>(v & 255)}; }
std::string Be32(uint32_t v) { return Be16(static_cast<int>(v >> 16)) + Be16(static_cast<int>(v & 0xFFFF)); }

// A Photoshop file of 8-bit channels: header, colour mode data, empty resources and layers, then the data.
std::string Psd(int mode, int channels, int width, int height, const std::string& colours, int compression,
                const std::string& data) {
  return "8BPS" + Be16(1) + std::string(6, '\0') + Be16(channels) + Be32(static_cast<uint32_t>(height)) +
         Be32(static_cast<uint32_t>(width)) + Be16(8) + Be16(mode) + Be32(static_cast<uint32_t>(colours.size())) +
         colours + Be32(0) + Be32(0) + Be16(compression) + data;
}

}  // namespace psd_reader_tests

TEST(PsdReader, RgbGreyAndIndexedFilesOfImageMagickLoadWithTheirPixels) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 41, 19);
  // Each picture is made as PNG first, then written as PSD by ImageMagick; the loaded PSD must show the
  // PNG's colours (ImageMagick itself cannot read back its indexed PSD files, and it blends colours with
  // alpha when it reads a PSD, while this reader keeps the colour channels alone).
  const struct {
    const char* options;
    const char* name;
    const char* compression;
    int bits;
    const char* description;
  } cases[] = {
      {"", "rgb-rle", "RLE", 24, " Mode : RGB. Compression : Run Legngth Encoding."},
      {"", "rgb-raw", "None", 24, " Mode : RGB. Compression : none."},
      {"-alpha set -channel A -evaluate set 50% +channel", "rgba", "RLE", 24, " Mode : RGB."},
      {"-colorspace Gray", "grey", "RLE", 8, " Mode : Gray scale."},
      {"-colorspace Gray -alpha set", "grey-alpha", "None", 8, " Mode : Gray scale."},
      {"-colors 50 -type Palette", "indexed", "RLE", 8, " Mode : Indexed Palette (256)."},
  };
  for (const auto& c : cases) {
    std::string reference =
        Convert(folder, source, std::string("-depth 8 ") + c.options, std::string("png:") + c.name + ".png");
    std::string path = Convert(folder, reference, std::string("-depth 8 -compress ") + c.compression,
                               std::string("psd:") + c.name + ".psd");
    CPicture picture;
    ASSERT_EQ(LoadPsdFile(path.c_str(), &picture, nullptr), 1) << c.name;
    formats_test::ExpectSamePixels(picture, reference);
    EXPECT_NE(picture.GetFormatName().find(c.description), std::string::npos) << picture.GetFormatName();
    int width = 0, height = 0, bits = 0;
    char name[256] = {};
    ASSERT_EQ(GetPsdInfo(path.c_str(), &width, &height, &bits, name), 1);
    EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(reference));
    EXPECT_EQ(bits, c.bits) << c.name;
    EXPECT_EQ(std::string(name).find("Compression"), std::string::npos) << name;
  }
}

TEST(PsdReader, RefusesUnsupportedModesDepthsAndDamagedFiles) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 40, 17);
  std::string good = Convert(folder, source, "-depth 8 -compress RLE", "psd:good.psd");
  std::string cmyk = Convert(folder, source, "-depth 8 -colorspace CMYK", "psd:cmyk.psd");
  std::string deep = Convert(folder, source, "-type TrueColor -depth 16", "psd:deep.psd");
  CPicture picture;
  EXPECT_EQ(LoadPsdFile(cmyk.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(GetPsdInfo(deep.c_str(), nullptr, nullptr, nullptr, nullptr), 0);

  const std::string bytes = testsupport::ReadFileBytes(good);
  auto patched = [&](int offset, std::string field) {
    std::string copy = bytes;
    copy.replace(static_cast<size_t>(offset), field.size(), field);
    std::string path = folder.File("patched.psd");
    testsupport::WriteFileBytes(path, copy);
    return path;
  };
  const std::string indexedWithDepth4 = patched(22, "\0\4\0\2"s);
  const std::string noWidth = patched(18, std::string(4, '\0'));
  const std::string tooWide = patched(18, "\0\0\x7D\x01"s);  // 32001
  for (const std::string& path : {indexedWithDepth4, noWidth, tooWide}) {
    EXPECT_EQ(GetPsdInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0) << path;
    EXPECT_EQ(LoadPsdFile(path.c_str(), &picture, nullptr), 0);
  }
  EXPECT_EQ(LoadPsdFile(good.c_str(), &picture, &formats_test::kCancellingProgress), 0);
  EXPECT_EQ(LoadPsdFile(good.c_str(), &picture, nullptr), 1);
}

// A file cut short of its channels opens with the samples it holds, a cut literal run's held bytes among
// them; the samples it lacks are 0: black, or palette entry 0. Where the picture would take more than a cut
// file may make, load and probe refuse it.
TEST(PsdReader, CutFilesOpenWithTheSamplesTheyHoldWhileThePictureFitsTheFile) {
  using psd_reader_tests::Be16;
  using psd_reader_tests::Psd;
  TempFolder folder;
  const std::string path = folder.File("cut.psd");
  std::string palette(768, '\0');
  palette[0] = 0x11, palette[256] = 0x22, palette[512] = 0x33;  // entry 0
  palette[5] = 0x50, palette[256 + 5] = 0x60, palette[512 + 5] = 0x70;
  struct Case {
    std::string bytes;
    std::string levels;  // the 2 x 2 picture's blue, green, red bytes, top row first; empty: refused
  } cases[] = {
      {Psd(2, 1, 2, 2, palette, 0, "\5\5\5"), "\x70\x60\x50\x70\x60\x50\x70\x60\x50\x33\x22\x11"s},
      {Psd(3, 3, 2, 2, "", 0, "\x10\x20\x30\x40\x50\x60"), "\0\x50\x10\0\x60\x20\0\0\x30\0\0\x40"s},
      // Counts of two rows, then a literal run of two, and one of two cut after its first byte.
      {Psd(1, 1, 2, 2, "", 1, Be16(3) + Be16(3) + "\1\x10\x20\1\x30"s),
       "\x10\x10\x10\x20\x20\x20\x30\x30\x30\0\0\0"s},
      {Psd(3, 3, 30000, 30000, "", 0, std::string(100, '\x10')), ""},
      {Psd(1, 1, 2, 2, "", 1, Be16(3) + Be16(3)), ""},  // nothing after the counts
  };
  for (const Case& c : cases) formats_test::ExpectOpensWithLevels(kFormatTable[kFormatPsd], path, c.bytes, c.levels);
}
