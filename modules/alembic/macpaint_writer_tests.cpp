/*
 * Writes MacPaint files into a temporary folder and checks them in three ways: through the suite's
 * own loader, through Netpbm's macptopbm and by looking at the raw bytes. The expected page is
 * built here pixel by pixel, apart from the writer's own copying and dithering.
 */
#include "modules/alembic/macpaint_writer.h"

#include <gtest/gtest.h>

#include "formats/macpaint_reader.h"
#include "modules/alembic/alembic_test_support.h"

namespace {

using namespace alembic_test;

// Black and white squares of 8 pixels, which dithering leaves as they are.
void MakeChecker(CPicture& picture, int width, int height) {
  MakeIndexedPicture(picture, width, height, 1, [](int i) { return i ? 0xFFFFFFu : 0u; });
  // The top-left square is black: x = 8, y = 0 gives 1 and white, while x = 8, y = 8 gives 2 and
  // black again.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) std::memset(picture.GetRow(y) + 3 * x, ((x / 8 + y / 8) & 1) ? 255 : 0, 3);
}

// The page a source gives: white, with the source's top-left 576 x 720 pixels at the top left.
void ExpectedPage(const CPicture& source, CPicture& page) {
  // A failed ASSERT leaves just this helper; the calling test goes on.
  ASSERT_TRUE(page.Create(kMacPaintWidth, kMacPaintHeight));
  for (int y = 0; y < kMacPaintHeight; ++y)
    for (int x = 0; x < kMacPaintWidth; ++x)
      if (x < source.GetWidth() && y < source.GetHeight())
        std::memcpy(page.GetRow(y) + 3 * x, source.GetRow(y) + 3 * x, 3);
      else
        std::memset(page.GetRow(y) + 3 * x, 255, 3);
}

TEST(MacPaintWriter, PagesReadBackHereAndInMacptopbm) {
  TempFolder folder;
  // The first size is larger than the page both ways and tests the cut; the second is smaller and
  // tests the white filling. Both use one path, so the second save also replaces an existing file.
  for (auto [width, height] : {std::pair{600, 800}, std::pair{100, 50}}) {
    const std::string what = std::to_string(width) + " x " + std::to_string(height);
    CPicture source, page;
    MakeChecker(source, width, height);
    ExpectedPage(source, page);
    const std::string path = folder.File("a.mac");
    ASSERT_EQ(WriteMacPaintFile(path.c_str(), &source, nullptr), 1) << what;
    CPicture back;
    ASSERT_EQ(LoadMacPaintFile(path.c_str(), &back, nullptr), 1) << what;
    ExpectSamePictures(page, back, what);
    ExpectSamePixels(page, RunNetpbmConverter(folder, "macptopbm", path));
  }
}

TEST(MacPaintWriter, HeaderIsZeroAndAWhiteRowIsOnePacket) {
  TempFolder folder;
  CPicture source;
  MakeChecker(source, 16, 16);
  const std::string path = folder.File("a.mac");
  ASSERT_EQ(WriteMacPaintFile(path.c_str(), &source, nullptr), 1);
  const std::string file = ReadFileBytes(path);
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  // The last 704 rows are white: 0xB9 (72 repeats) and 0 each.
  std::string white;
  // The length 2 is given because the literal holds a zero byte, which would otherwise end the
  // string. In PackBits 0xB9 is 185, and 257 - 185 = 72 repeats covers a row of 576 / 8 bytes.
  for (int i = 0; i < 704; ++i) white += std::string("\xB9\x00", 2);
  // Without this check a short file would make the subtraction below wrap around.
  ASSERT_GE(file.size(), 512 + white.size());
  EXPECT_EQ(file.substr(file.size() - white.size()), white);
}

TEST(MacPaintWriter, ColoursAreDitheredToBlackAndWhite) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 64, 64);
  const std::string path = folder.File("a.mac");
  ASSERT_EQ(WriteMacPaintFile(path.c_str(), &source, nullptr), 1);
  CPicture back;
  ASSERT_EQ(LoadMacPaintFile(path.c_str(), &back, nullptr), 1);
  const int black = CountBlackPixels(back);
  EXPECT_GT(black, 0);
  // The page around the picture starts white, so the count is held against the picture's own 4096
  // pixels and not the whole page.
  EXPECT_LT(black, 64 * 64);
  ExpectSamePixels(back, RunNetpbmConverter(folder, "macptopbm", path));
}

TEST(MacPaintWriter, AFailedSaveKeepsThePreviousFile) {
  TempFolder folder;
  CPicture source;
  MakeChecker(source, 16, 16);
  const std::string path = folder.File("kept.mac");
  PutPreviousFile(path);
  // The encoder first asks for progress at row 0, when the header has already gone to the stream,
  // so this save stops with its output begun.
  EXPECT_EQ(WriteMacPaintFile(path.c_str(), &source, &StoppingProgress()), 0);
  ExpectPreviousFile(path);
  EXPECT_EQ(WriteMacPaintFile(folder.File("missing/a.mac").c_str(), &source, nullptr), 0);
}

}  // namespace
