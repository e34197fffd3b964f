/*
 * Runs the GIF and PNG loaders, their info functions and the PNG writer on pictures that
 * ImageMagick makes in a temporary folder. ImageMagick is also the reference: its decoding gives
 * the pixels and sizes that results are compared with, while pngcheck judges the structure of
 * saved files. Each test makes its own source picture and converts it into the variants it needs.
 */
#include <gtest/gtest.h>

#include "formats/format_test_support.h"
#include "formats/gif_file.h"
#include "formats/png_file.h"
#include "formats/stream.h"

using formats_test::Convert;
using testsupport::TempFolder;

TEST(GifFile, LoadsWithImageMagicksPixelsAndTransparencyByColour) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 41, 23);
  std::string plain = Convert(folder, source, "-colors 64", "gif:plain.gif");
  CPicture picture;
  ASSERT_EQ(LoadGifFile(plain.c_str(), &picture, nullptr), 1);
  formats_test::ExpectSamePixels(picture, plain);
  EXPECT_FALSE(picture.HasAlpha());
  EXPECT_EQ(picture.GetFormatName(), "CompuServe Graphic Interchange Format (GIF)");
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetGifInfo(plain.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(plain));
  EXPECT_EQ(bits, 8);
  // The same file loaded above, so the 0 here comes from the progress table's request to stop and
  // not from the data.
  EXPECT_EQ(LoadGifFile(plain.c_str(), &picture, &formats_test::kCancellingProgress), 0);

  // The left half transparent: those pixels get alpha 0, the others stay opaque.
  std::string clear = Convert(folder, source, "-colors 64 -alpha set -region 20x23+0+0 -alpha transparent +region",
                              "gif:clear.gif");
  CPicture transparent;
  ASSERT_EQ(LoadGifFile(clear.c_str(), &transparent, nullptr), 1);
  ASSERT_TRUE(transparent.HasAlpha());
  std::vector<uint8_t> alpha = testsupport::AlphaWithImageMagick(clear);
  ASSERT_EQ(alpha.size(), 41u * 23u);
  // The cleared region is 20 columns wide, so column 3 lies inside it and column 30 in the part
  // left opaque.
  EXPECT_EQ(transparent.GetAlphaRow(5)[3], 0);
  EXPECT_EQ(transparent.GetAlphaRow(5)[30], 255);
  EXPECT_EQ(alpha[5 * 41 + 3], 0);

  // The loader goes by the leading bytes, GIF87a or GIF89a, so a valid picture of another kind is
  // refused by both functions.
  std::string png = Convert(folder, source, "", "png:not-a-gif.png");
  EXPECT_EQ(LoadGifFile(png.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(GetGifInfo(png.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(PngFile, LoadsWithImageMagicksPixelsAndReportsTheSampleDepth) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 39, 21);
  struct Case {
    const char* options;
    const char* target;
    int bits;
  } cases[] = {
      {"-type TrueColor", "png24:rgb.png", 8},
      {"-colors 30", "png8:palette.png", 8},
      {"-depth 16", "png48:deep.png", 16},
  };
  for (const Case& c : cases) {
    std::string path = Convert(folder, source, c.options, c.target);
    CPicture picture;
    ASSERT_EQ(LoadPngFile(path.c_str(), &picture, nullptr), 1) << c.target;
    // The 16-bit file is checked for size and depth alone, since the pixel comparison works on
    // 8-bit samples.
    if (c.bits == 8) formats_test::ExpectSamePixels(picture, path);
    EXPECT_EQ(picture.GetFormatName(), "Portable Network Graphics (PNG)");
    EXPECT_EQ(picture.GetFilePath(), path);
    int width = 0, height = 0, bits = 0;
    ASSERT_EQ(GetPngInfo(path.c_str(), &width, &height, &bits, nullptr), 1);
    EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path));
    EXPECT_EQ(bits, c.bits) << c.target;
  }

  // A truncated file keeps its decoded rows (the cut falls in a later data chunk); a cancel gives 0.
  std::string rgb = Convert(folder, formats_test::MakeSource(folder, 300, 200), "-type TrueColor", "png24:big.png");
  std::string bytes = testsupport::ReadFileBytes(rgb);
  std::string cut = folder.File("cut.png");
  testsupport::WriteFileBytes(cut, bytes.substr(0, bytes.size() * 2 / 3));
  CPicture picture;
  EXPECT_EQ(LoadPngFile(cut.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(LoadPngFile(rgb.c_str(), &picture, &formats_test::kCancellingProgress), 0);
  // Forty bytes hold the 8-byte signature, the 25-byte IHDR chunk and 7 bytes of the next chunk,
  // so there is no image data and no row to keep.
  testsupport::WriteFileBytes(cut, bytes.substr(0, 40));
  EXPECT_EQ(LoadPngFile(cut.c_str(), &picture, nullptr), 0);
}

TEST(PngFile, SavedFilesPassPngcheckAndReadBackInImageMagick) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 33, 18);
  CPicture picture;
  ASSERT_EQ(LoadPngFile(source.c_str(), &picture, nullptr), 1);
  std::string path = folder.File("saved.png");
  // The -1 in place of a left edge asks for the whole picture, as the full-size pixel comparison
  // below confirms.
  ASSERT_EQ(SavePngFile(path.c_str(), &picture, nullptr, 1, 7, -1, 0, 0, 0), 1);
  EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(path)), 0);
  formats_test::ExpectSamePixels(picture, path);
  int size = 0;
  ASSERT_EQ(EncodePngToMemory(&picture, nullptr, 1, 2, &size), 1);
  EXPECT_EQ(static_cast<size_t>(size), testsupport::ReadFileBytes(path).size());  // level 7 writes at level 2

  // A palette picture is written with its indices; a rectangle writes only that part.
  CPicture indexed;
  std::string palette = Convert(folder, source, "-colors 16", "png8:indexed.png");
  ASSERT_EQ(LoadPngFile(palette.c_str(), &indexed, nullptr), 1);
  std::string part = folder.File("part.png");
  // The rectangle is left, top, right, bottom with the last two exclusive, and it is cut to the 33
  // x 18 picture: 33 - 5 = 28 columns and 12 - 2 = 10 rows.
  ASSERT_EQ(SavePngFile(part.c_str(), &indexed, nullptr, 0, 3, 5, 2, 100, 12), 1);
  EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(part)), 0);
  EXPECT_EQ(testsupport::IdentifySize(part), std::make_pair(28, 10));
  // Colour type 2 is truecolour, so another answer shows that the indices were not expanded to
  // RGB.
  EXPECT_NE(testsupport::ToolOutput("identify -format '%[png:IHDR.color-type-orig]' " + testsupport::ShellQuote(part)),
            "2");

  // A picture the encoder cannot take leaves the existing file as it was; so does a folder that is missing.
  CPicture odd;
  ASSERT_EQ(odd.Copy(&indexed), 1);
  odd.SetBitCount(5);
  // The path still holds the file saved first in this test; a writer that emptied its target
  // before checking the bit count would change these bytes.
  const std::string before = testsupport::ReadFileBytes(path);
  EXPECT_EQ(SavePngFile(path.c_str(), &odd, nullptr, 0, 2, -1, 0, 0, 0), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
  EXPECT_EQ(SavePngFile(folder.File("missing/x.png").c_str(), &picture, nullptr, 1, 2, -1, 0, 0, 0), 0);
}
