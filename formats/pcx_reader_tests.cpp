/*
 * Checks the PCX loader and its info query against files that an external converter makes in a
 * temporary folder. A file whose size words are patched to hold the picture size must load with
 * the same pixels. Files left as converted, or cut right after the header, must be refused.
 */
#include "formats/pcx_reader.h"

#include <gtest/gtest.h>

#include "formats/format_test_support.h"

using formats_test::Convert;
using formats_test::StoreSizeWords;
using testsupport::TempFolder;

TEST(PcxReader, EightBitFileWithSizeWordsLoadsWithImageMagicksPixels) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 45, 21);  // odd width: each line has a padding index
  std::string path = Convert(folder, source, "-colors 200 -type Palette", "pcx:picture.pcx");
  StoreSizeWords(path);
  CPicture picture;
  ASSERT_EQ(LoadPcxFile(path.c_str(), &picture, nullptr), 1);
  formats_test::ExpectSamePixels(picture, path);
  EXPECT_EQ(picture.GetPaletteCount(), 256);
  EXPECT_EQ(picture.GetFilePath(), "");  // the PCX loader stores neither path nor format name

  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetPcxInfo(path.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path));
  EXPECT_EQ(bits, 8);
  EXPECT_STREQ(name, "Zsoft PaintBrush (PCX)");

  // A cancelled load answers 0 like a failed one, even for a file that has just loaded.
  EXPECT_EQ(LoadPcxFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);
}

TEST(PcxReader, RefusesFilesWhoseSizeWordsHoldAResolution) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 100, 50);
  std::string path = Convert(folder, source, "-colors 200 -type Palette -density 72", "pcx:published.pcx");
  CPicture picture;
  EXPECT_EQ(GetPcxInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LoadPcxFile(path.c_str(), &picture, nullptr), 0);

  // Too short to hold a palette after the header.
  std::string header = testsupport::ReadFileBytes(path).substr(0, 128);
  // Patching the size words to 100 x 50 leaves the length as the reason to refuse: 128 header
  // bytes and one data byte make 129, fewer than the palette's 768.
  auto* p = reinterpret_cast<uint8_t*>(header.data());
  WriteLe16(p + 12, 100);
  WriteLe16(p + 14, 50);
  p[3] = 8;
  testsupport::WriteFileBytes(path, header + "\xC1");
  EXPECT_EQ(LoadPcxFile(path.c_str(), &picture, nullptr), 0);
}
