#include <gtest/gtest.h>

#include "formats/format_test_support.h"
#include "formats/psd_reader.h"
#include "picture/byte_order.h"

using namespace std::string_literals;
using formats_test::Convert;
using testsupport::TempFolder;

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
  std::string cut = folder.File("cut.psd");
  testsupport::WriteFileBytes(cut, bytes.substr(0, bytes.size() - 10));
  EXPECT_EQ(LoadPsdFile(cut.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(LoadPsdFile(good.c_str(), &picture, &formats_test::kCancellingProgress), 0);
  EXPECT_EQ(LoadPsdFile(good.c_str(), &picture, nullptr), 1);
}
