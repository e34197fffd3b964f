/*
 * Checks the MacPaint reader against a file made and decoded by the Netpbm tools, so they must be
 * installed along with ImageMagick's convert. One picture is drawn, converted, loaded and compared
 * pixel by pixel, then the info call and a cancelled load are tried on the same file. Damaged
 * copies are then written over that path, so the checks needing the good file come first.
 */
#include <gtest/gtest.h>

#include "formats/format_test_support.h"
#include "formats/macpaint_reader.h"

using testsupport::ShellQuote;
using testsupport::TempFolder;

TEST(MacPaintReader, NetpbmFileLoadsWithNetpbmsPixels) {
  TempFolder folder;
  std::string pbm = folder.File("source.pbm"), path = folder.File("picture.mac");
  ASSERT_EQ(testsupport::RunTool("convert -size 576x720 xc:white -fill black -draw 'circle 200,300 260,330' "
                                 "-draw 'rectangle 0,0 575,3' -draw 'line 0,719 575,0' " +
                                 ShellQuote(pbm)),
            0);
  ASSERT_EQ(testsupport::RunTool("sh -c " + ShellQuote("pbmtomacp " + ShellQuote(pbm) + " > " + ShellQuote(path))), 0);
  CPicture picture;
  ASSERT_EQ(LoadMacPaintFile(path.c_str(), &picture, nullptr), 1);
  // Netpbm decodes the file as the reference; ImageMagick's reader of this format misplaces the rows.
  std::string decoded = folder.File("decoded.pbm");
  ASSERT_EQ(testsupport::RunTool(
                "sh -c " + ShellQuote("macptopbm " + ShellQuote(path) + " > " + ShellQuote(decoded) + " 2>/dev/null")),
            0);
  formats_test::ExpectSamePixels(picture, decoded);
  EXPECT_EQ(picture.GetPaletteCount(), 2);
  EXPECT_EQ(picture.GetPalette()[0], 0);
  // Palette entries take three bytes each, so index 3 is the first byte of the second entry,
  // white.
  EXPECT_EQ(picture.GetPalette()[3], 255);
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetMacPaintInfo(path.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path));
  EXPECT_EQ(bits, 1);
  EXPECT_STREQ(name, "MAC - MacPaint File Format. Palette : Monochrome. Compression : Run Length Encoding");
  EXPECT_EQ(picture.GetFormatName(), name);
  EXPECT_EQ(LoadMacPaintFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);

  const std::string bytes = testsupport::ReadFileBytes(path);
  std::string marked = bytes;
  // Offset 400 lies in bytes 308 to 511 of the header, which the reader requires to be zero.
  marked[400] = 1;
  // The others lose the end of the last row, exceed the longest accepted length by one byte (512 +
  // 720 * 144 = 104192), or stop one byte short of a full header.
  const std::string cases[] = {marked, bytes.substr(0, bytes.size() - 3),
                               bytes + std::string(104193 - bytes.size(), '\0'), bytes.substr(0, 511)};
  for (const std::string& bad : cases) {
    testsupport::WriteFileBytes(path, bad);
    EXPECT_EQ(LoadMacPaintFile(path.c_str(), &picture, nullptr), 0) << bad.size();
  }
  // The longest accepted file, each row byte coded as a one-byte literal: padding after the rows is not read.
  testsupport::WriteFileBytes(path, bytes + std::string(104192 - bytes.size(), '\0'));
  EXPECT_EQ(LoadMacPaintFile(path.c_str(), &picture, nullptr), 1);
}
