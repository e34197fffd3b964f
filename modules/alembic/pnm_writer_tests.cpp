/*
 * Saves small pictures with WritePnmFile and checks the result from several sides: read back by
 * the project's own reader, compared through outside tools, and matched against exact bytes and
 * sizes. ExpectedPicture works out separately what each kind should preserve, so the writer is not
 * compared with itself. The last test checks that refused or stopped saves leave an earlier file
 * alone.
 */
#include "modules/alembic/pnm_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "formats/pnm_reader.h"
#include "modules/alembic/alembic_test_support.h"

namespace {

using namespace alembic_test;

// What each kind keeps of a colour picture: PBM black below a brightness of 128, PGM the mean of the
// channels, PPM every colour.
void ExpectedPicture(int kind, const CPicture& source, CPicture& expected) {
  // Starting from a copy means a pixmap needs no further work, and the source stays unchanged for
  // the next kind.
  ASSERT_TRUE(expected.Copy(&source));
  if (kind == kPnmPixmap) return;
  for (int y = 0; y < expected.GetHeight(); ++y)
    for (int x = 0; x < expected.GetWidth(); ++x) {
      uint8_t* p = expected.GetRow(y) + 3 * x;
      const int mean = (p[0] + p[1] + p[2]) / 3;
      // One value fills all three channels: a mean of 100 gives 100 for a graymap and 0 for a
      // bitmap, a mean of 128 gives 255 for a bitmap.
      std::memset(p, kind == kPnmGraymap ? mean : mean < 128 ? 0 : 255, 3);
    }
}

TEST(PnmWriter, EveryKindAndFormReadsBackHereAndInNetpbmAndImageMagick) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 41, 19);
  struct Kind {
    int kind;
    const char* name;
  } kinds[] = {{kPnmBitmap, "PBM"}, {kPnmGraymap, "PGM"}, {kPnmPixmap, "PPM"}};
  for (const Kind& k : kinds) {
    // Each kind is saved in both forms to the same path, so every save after the first also
    // replaces an existing file.
    for (int binary : {0, 1}) {
      const std::string what = std::string(k.name) + (binary ? " raw" : " plain");
      CPicture copy, expected;
      ASSERT_TRUE(copy.Copy(&source));
      ExpectedPicture(k.kind, source, expected);
      const std::string path = folder.File("a.pnm");
      // The copy is what gets written, because the graymap export changes the picture it is given.
      ASSERT_EQ(WritePnmFile(k.kind, path.c_str(), &copy, binary, nullptr), 1) << what;
      CPicture back;
      ASSERT_EQ(ReadPnmFile(k.kind, path.c_str(), &back, nullptr, nullptr, nullptr, nullptr, nullptr), 1) << what;
      ExpectSamePictures(expected, back, what);
      ExpectSamePixels(expected, path);
      EXPECT_NE(PamFileDescription(path).find(what + ", 41 by 19"), std::string::npos) << what;
      // The tool's output is discarded; its exit status alone shows whether it accepted the file.
      EXPECT_EQ(testsupport::RunTool("pnmfile " + ShellQuote(path) + " > /dev/null"), 0) << what;
    }
  }
}

TEST(PnmWriter, BitmapThresholdsEvenATwoColourPalette) {
  // A default PBM save first reduces the picture to two colours; neither has a red byte of 0, yet the
  // darker one must come out black.
  TempFolder folder;
  CPicture picture;
  // The two greys have means of 64 and 192, one on each side of the threshold, so the picture must
  // come back as pure black and white.
  MakeIndexedPicture(picture, 16, 4, 1, [](int i) { return i ? 0xC0C0C0u : 0x404040u; });
  CPicture expected;
  ExpectedPicture(kPnmBitmap, picture, expected);
  const std::string path = folder.File("a.pbm");
  ASSERT_EQ(WritePnmFile(kPnmBitmap, path.c_str(), &picture, 1, nullptr), 1);
  CPicture back;
  ASSERT_EQ(LoadPbmFile(path.c_str(), &back, nullptr), 1);
  ExpectSamePictures(expected, back, "two greys");
}

TEST(PnmWriter, HeadersSamplesAndLineLengths) {
  TempFolder folder;
  const std::string path = folder.File("a.ppm");
  CPicture two;
  MakeIndexedPicture(two, 2, 1, 1, [](int i) { return i ? 0x0A0B0Cu : 0xFF0001u; });
  ASSERT_EQ(WritePnmFile(kPnmPixmap, path.c_str(), &two, 0, nullptr), 1);
  // The two pixels give 255 0 1 and 10 11 12 in red, green, blue order. The text ends with the
  // blank after the last token, without a line feed.
  EXPECT_EQ(ReadFileBytes(path), "P3\n# Created by Brelix Alembic for Orvex Ky\n2 1\n255\n255 0 1 10 11 12 ");

  // A raw PBM row of 10 pixels takes 2 bytes.
  CPicture ten;
  MakeColourPicture(ten, 10, 3);
  ASSERT_EQ(WritePnmFile(kPnmBitmap, path.c_str(), &ten, 1, nullptr), 1);
  const std::string header = "P4\n# Created by Brelix Alembic for Orvex Ky\n10 3\n";
  EXPECT_EQ(ReadFileBytes(path).substr(0, header.size()), header);
  EXPECT_EQ(ReadFileBytes(path).size(), header.size() + 2 * 3);

  // Plain lines stay within 70 characters.
  CPicture big;
  // 50 by 20 pixels make 3000 samples, enough to force many line breaks, some of them inside a
  // row.
  MakeColourPicture(big, 50, 20);
  ASSERT_EQ(WritePnmFile(kPnmPixmap, path.c_str(), &big, 0, nullptr), 1);
  std::istringstream lines(ReadFileBytes(path));
  std::string line;
  size_t longest = 0;
  while (std::getline(lines, line)) longest = std::max(longest, line.size());
  EXPECT_LE(longest, 70u);
}

TEST(PnmWriter, AFailedSaveKeepsThePreviousFile) {
  TempFolder folder;
  CPicture picture;
  MakeColourPicture(picture, 8, 8);
  const std::string path = folder.File("kept.ppm");
  PutPreviousFile(path);
  // The progress object asks to stop, so EncodePnm gives up with 0 before the new file can replace
  // the old one.
  EXPECT_EQ(WritePnmFile(kPnmPixmap, path.c_str(), &picture, 1, &StoppingProgress()), 0);
  ExpectPreviousFile(path);
  EXPECT_EQ(WritePnmFile(kPnmPixmap, folder.File("missing/a.ppm").c_str(), &picture, 1, nullptr), 0);
  // Index 7 is one past the pixmap, so WritePnmFile refuses it before opening anything.
  EXPECT_EQ(WritePnmFile(7, path.c_str(), &picture, 1, nullptr), 0);
  ExpectPreviousFile(path);
}

}  // namespace
