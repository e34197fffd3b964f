/*
 * Checks both conversions between a CodecBitmap and a CPicture, and the progress reporting that
 * can stop a codec job. The job's progress table and remembered total are module-wide, so the
 * tests that turn a bitmap into a picture directly first set a null table, and the recording table
 * writes to globals that its test clears before use. The last test goes through the file loaders
 * instead, to show that a stop asked for during conversion leaves the picture without pixels.
 */
#include "formats/codec_adapters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/bmp_file.h"
#include "formats/claim_test_files.h"
#include "formats/codec_bitmap.h"
#include "formats/gif_file.h"
#include "formats/graphics_exceptions.h"
#include "formats/jpeg_file.h"
#include "formats/png_file.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

// The table's callbacks get no context argument, so what they record has to live in globals.
std::vector<std::pair<int, int>> g_ranges;
std::vector<int> g_steps;
// Position at which RecordStep asks to stop; -1 matches none of the positions reported here.
int g_stopAt = -1;
void RecordRange(int first, int last) { g_ranges.push_back({first, last}); }
// A result of 0 asks the codec to stop and 1 lets it go on; the adapter turns the 0 into *cancel =
// 1.
int RecordStep(int position) {
  g_steps.push_back(position);
  return position == g_stopAt ? 0 : 1;
}
void NoText(const char*, const char*) {}
ProgressOps g_recording = {RecordRange, RecordStep, NoText};

}  // namespace

TEST(CodecAdapters, ProgressSetsTheRangeOnlyWhenTheTotalChanges) {
  g_ranges.clear();
  g_steps.clear();
  g_stopAt = 40;
  SetCodecProgress(&g_recording);
  // Forgets the total of any earlier job. If 100 were still remembered, the first call would set
  // no range and the expected list would lack {0, 100}.
  SetRememberedTotal(-1);
  // 7 is neither answer, so the 0 expected below proves that the adapter writes the flag even when
  // nothing asks to stop.
  int cancel = 7;
  CodecProgressAdapter(10, 100, &cancel);
  EXPECT_EQ(cancel, 0);
  CodecProgressAdapter(20, 100, &cancel);
  // The total falls from 100 to 50, so the range is set again before step 5; the next call keeps
  // 50 and sets none.
  CodecProgressAdapter(5, 50, &cancel);
  CodecProgressAdapter(40, 50, &cancel);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(g_ranges, (std::vector<std::pair<int, int>>{{0, 100}, {0, 50}}));
  EXPECT_EQ(g_steps, (std::vector<int>{10, 20, 5, 40}));
  SetCodecProgress(nullptr);
  CodecProgressAdapter(1, 3, &cancel);  // no table: nothing reported, never cancelled
  EXPECT_EQ(cancel, 0);
}

TEST(CodecAdapters, TransparencyGoesByColour) {
  CodecBitmap bitmap;
  bitmap.Create(4, 4, 3, 1);
  const uint8_t colours[4][3] = {{1, 2, 3}, {9, 9, 9}, {1, 2, 3}, {5, 5, 5}};
  for (int i = 0; i < 4; ++i) std::memcpy(bitmap.ColorMapEntry(i), colours[i], 3);
  // On a palette bitmap the red argument is the index, so the three pixels hold indices 0, 1 and
  // 2.
  for (int x = 0; x < 3; ++x) bitmap.SetPixel(0, x, static_cast<uint8_t>(x), 0, 0);
  SetCodecProgress(nullptr);

  CPicture picture;
  // A palette bitmap is expanded rather than handed over, which is why the same bitmap can be
  // converted again below.
  ASSERT_EQ(CodecBitmapToPicture(&picture, &bitmap, 2), 1);
  ASSERT_TRUE(picture.HasAlpha());
  // Index 0 shares index 2's colour: both clear.
  EXPECT_EQ(picture.GetAlphaRow(0)[0], 0);
  EXPECT_EQ(picture.GetAlphaRow(0)[1], 255);
  EXPECT_EQ(picture.GetAlphaRow(0)[2], 0);
  EXPECT_EQ(picture.GetPaletteCount(), 4);

  CPicture none;
  ASSERT_EQ(CodecBitmapToPicture(&none, &bitmap, 4), 1);  // the colour count itself: no transparency
  EXPECT_FALSE(none.HasAlpha());
  CodecBitmap empty;
  EXPECT_EQ(CodecBitmapToPicture(&none, &empty, -1), 0);
}

TEST(CodecAdapters, TrueColourBitmapHandsItsBlockToThePicture) {
  CodecBitmap bitmap;
  bitmap.Create(0, 24, 5, 3);
  bitmap.SetPixel(0, 4, 10, 20, 30);
  // Taken before the conversion, because the bitmap is empty afterwards. It points behind the
  // header room, where the picture's own rows must begin.
  const uint8_t* rows = bitmap.Pixels();
  SetCodecProgress(nullptr);
  CPicture picture;
  ASSERT_EQ(CodecBitmapToPicture(&picture, &bitmap, -1), 1);
  EXPECT_EQ(picture.GetBits(), rows);  // no copy was made
  EXPECT_TRUE(bitmap.Empty());
  uint8_t pixel[3];
  // The picture takes x before y and gives blue first, while the bitmap takes row before column
  // and red first: 10, 20, 30 comes back as 30, 20, 10.
  picture.GetPixel(4, 0, pixel);
  EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{30, 20, 10}));
  EXPECT_EQ(picture.GetWidth(), 5);
  EXPECT_EQ(picture.GetHeight(), 3);
}

TEST(CodecAdapters, PaletteIndicesMatchTheFirstEqualEntry) {
  // A palette with repeated colours and pixels of colours it lacks, for every bitmap depth.
  std::mt19937 random(5);
  for (int bits : {1, 2, 4, 8}) {
    CPicture picture;
    ASSERT_EQ(picture.Create(29, 7), 1);
    const int count = 1 << bits;
    picture.SetPaletteSize(count);
    for (int i = 0; i < count; ++i) {
      uint8_t entry[3] = {static_cast<uint8_t>(i / 2), 0, static_cast<uint8_t>(i % 3)};
      picture.SetPaletteEntry(i, entry);
    }
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 29; ++x) {
        // Blue runs up to count / 2 + 1 but the palette stops at count / 2 - 1, so some pixels
        // have no exact entry. With 1 bit both entries have blue 0 while pixels take 0 to 2.
        uint8_t bgr[3] = {static_cast<uint8_t>(random() % (count / 2 + 2)), 0, static_cast<uint8_t>(random() % 3)};
        picture.SetPixel(x, y, bgr);
      }
    CodecBitmap bitmap;
    // Columns 3 to 28 and rows 1 to 5 of the 29 x 7 picture, which gives 26 x 5.
    ASSERT_EQ(PictureToCodecBitmap(&bitmap, &picture, 0, 3, 1, 500, 6), 1);
    ASSERT_EQ(bitmap.Width(), 26u);  // right cut to the width
    ASSERT_EQ(bitmap.Height(), 5u);
    ASSERT_EQ(bitmap.BitCount(), static_cast<uint32_t>(bits));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 26; ++x) {
        uint8_t bgr[3], r, g, b;
        picture.GetPixel(x + 3, y + 1, bgr);
        bitmap.GetPixel(y, x, r, g, b);
        // The reference is the entry FindPaletteIndex picks, not the pixel's own colour, since the
        // two differ wherever the palette lacks that colour.
        const uint8_t* expected = picture.GetPalette() + 3 * FindPaletteIndex(bgr, &picture);
        // Green is 0 in every entry and pixel, so comparing blue and red is enough.
        ASSERT_EQ(b, expected[0]) << bits << " " << x << "," << y;
        ASSERT_EQ(r, expected[2]);
      }
  }
}

TEST(CodecAdapters, WholePictureRectangleAndDepthsTheBitmapCannotHold) {
  CPicture picture;
  ASSERT_EQ(picture.Create(6, 4), 1);
  uint8_t bgr[3] = {10, 20, 30};
  // The last pixel of the last row: it is found at row 3, column 5 only if the whole picture was
  // taken and the rows kept their order.
  picture.SetPixel(5, 3, bgr);
  CodecBitmap bitmap;
  ASSERT_EQ(PictureToCodecBitmap(&bitmap, &picture, 0, -1, 99, -5, 1), 1);  // the other three are ignored
  EXPECT_EQ(bitmap.Width(), 6u);
  EXPECT_EQ(bitmap.Height(), 4u);
  EXPECT_EQ(bitmap.BitCount(), 24u);
  uint8_t r, g, b;
  bitmap.GetPixel(3, 5, r, g, b);
  EXPECT_EQ(r, 30);
  EXPECT_EQ(b, 10);

  // A palette depth of 5 is not one CodecBitmap::Create accepts; with force24 set the palette
  // depth no longer matters and the same picture converts.
  picture.SetBitCount(5);
  EXPECT_THROW(PictureToCodecBitmap(&bitmap, &picture, 0, -1, 0, 0, 0), EInvalidBitCount);
  EXPECT_EQ(PictureToCodecBitmap(&bitmap, &picture, 1, -1, 0, 0, 0), 1);
  CPicture empty;
  EXPECT_EQ(PictureToCodecBitmap(&bitmap, &empty, 1, -1, 0, 0, 0), 0);
}

namespace {

// A table that asks to stop at the first step once the decoded bitmap is being converted for the picture.
bool g_converting = false;
int g_conversionSteps = 0;
// Steps made while decoding get 1, so that the load reaches the conversion. The first step there
// is counted and refused, and a count above 1 would mean that the loader went on after the
// refusal.
int StopWhileConverting(int) {
  if (!g_converting) return 1;
  ++g_conversionSteps;
  return 0;
}
// The status text is the only sign of which phase a loader is in; any other text switches the flag
// off again.
void NoteConverting(const char* text, const char*) { g_converting = std::strcmp(text, "Converting data...") == 0; }
ProgressOps g_stopWhileConverting = {nullptr, StopWhileConverting, NoteConverting};

}  // namespace

// Every decoder whose bitmap holds palette indices or grey levels has them expanded row by row for the
// picture: a step that asks to stop there ends the load with nothing made, as it does while decoding.
TEST(CodecAdapters, AStopWhileConvertingEndsEveryLoadWithNothingMade) {
  testsupport::TempFolder folder;
  // A run-length coded bitmap: rows of runs of colour 1, then the end of the bitmap.
  std::string codes;
  // Each row is a run of 0x28 = 40 pixels of colour 1 followed by the end-of-line code 0, 0. The
  // explicit length 4 is needed because a plain literal would end at its first zero byte.
  for (int y = 0; y < 60; ++y) codes += std::string("\x28\x01\x00\x00", 4);
  testsupport::WriteFileBytes(folder.File("rle.bmp"),
                              formats_test::ClaimingRleBmp(8, 40, 60, codes + std::string("\0\1", 2)));
  const auto convert = [&folder](const std::string& options, const std::string& target) {
    return testsupport::RunTool("convert -size 40x60 gradient:red-blue " + options + " " +
                                testsupport::ShellQuote(folder.File(target)));
  };
  // Few colours or grey levels keep these files from decoding to 24 bits, where the block is
  // handed over without expanding any row.
  ASSERT_EQ(convert("-colors 16", "palette.gif"), 0);
  ASSERT_EQ(convert("-colors 16 -define png:color-type=3", "palette.png"), 0);
  ASSERT_EQ(convert("-colorspace gray", "grey.jpg"), 0);
  const struct {
    const char* name;
    int (*load)(const char*, CPicture*, ProgressOps*);
  } files[] = {
      {"rle.bmp", LoadBmpFile}, {"palette.gif", LoadGifFile}, {"palette.png", LoadPngFile}, {"grey.jpg", LoadJpegFile}};
  for (const auto& [name, load] : files) {
    const std::string path = folder.File(name);
    // The flag is still set from the previous file's stopped load; left so, the next decoder would
    // be stopped before it reached the conversion.
    g_converting = false;
    g_conversionSteps = 0;
    CPicture picture;
    EXPECT_EQ(load(path.c_str(), &picture, &g_stopWhileConverting), 0) << name;
    EXPECT_EQ(g_conversionSteps, 1) << name << ": the conversion was not asked";
    EXPECT_FALSE(picture.HasPixels()) << name;
    // Left to run, the same file opens.
    EXPECT_EQ(load(path.c_str(), &picture, nullptr), 1) << name;
    EXPECT_EQ(picture.GetWidth(), 40) << name;
  }
}
