/*
 * Checks the BMP writer from two sides: header fields and file sizes against known values, and
 * pixels against what ImageMagick reads from the same file. The tests share one recording
 * ProgressOps that appends to two global vectors. These are not emptied between tests, so the
 * checks look at the last entry.
 */
#include "picture/bmp_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

std::vector<std::string> texts;
std::vector<int> steps;
// Step answers 0, which elsewhere means stop, so a writer that obeyed it would leave rows out.
const ProgressOps kRecordingProgress = {
    [](int, int) {}, [](int position) { steps.push_back(position); return 0; },
    [](const char* text, const char*) { texts.push_back(text); }};

TEST(BmpWriterTest, HeaderSizesAndPadding) {
  testsupport::TempFolder folder;
  // Rows are padded to a multiple of four bytes: 1 x 1 takes 54 + 4 = 58 bytes, and 3 x 2 takes 54
  // + 2 x 12 = 78.
  for (const auto& [width, height, fileSize] : {std::tuple{1, 1, 58u}, {3, 2, 78u}}) {
    CPicture picture;
    ASSERT_EQ(picture.Create(width, height), 1);
    const std::string path = folder.File("p.bmp");
    ASSERT_EQ(WriteBmpFile(path, &picture, &kRecordingProgress), 1);
    const std::string bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), fileSize);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(ReadLe32(b + 2), fileSize);
    EXPECT_EQ(ReadLe32(b + 10), 54u);
    EXPECT_EQ(ReadLe32(b + 14), 40u);
    EXPECT_EQ(ReadLe32(b + 22), static_cast<uint32_t>(height));
    EXPECT_EQ(ReadLe16(b + 28), 24);
    EXPECT_EQ(ReadLe32(b + 34), fileSize - 54);
  }
  EXPECT_EQ(texts.back(), "Saving 24 bits BMP picture...");
  // Both pictures have fewer than ten rows, so row 0 is the one step reported for each.
  EXPECT_EQ(steps.back(), 0);  // a stop answer is not looked at: every row was written
}

TEST(BmpWriterTest, ImageMagickReadsTheSamePixels) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_EQ(picture.Create(7, 5), 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // The three channels follow x, y and x + y, so swapped channels, a mirrored row or a flipped
      // picture would show.
      const uint8_t bgr[3] = {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 50), static_cast<uint8_t>(x + y)};
      picture.SetPixel(x, y, bgr);
    }
  const std::string path = folder.File("out.bmp");
  ASSERT_EQ(WriteBmpFile(path, &picture, &kRecordingProgress), 1);
  const std::string rgb = folder.File("out.rgb");
  ASSERT_EQ(testsupport::RunTool("convert '" + path + "' -depth 8 'rgb:" + rgb + "'"), 0);
  const std::string pixels = testsupport::ReadFileBytes(rgb);
  ASSERT_EQ(pixels.size(), 7u * 5u * 3u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const uint8_t* ours = picture.GetRow(y) + 3 * x;
      const auto* theirs = reinterpret_cast<const uint8_t*>(pixels.data()) + 3 * (y * 7 + x);
      // The raw output is red, green, blue from the top row down without padding, while the
      // picture holds blue first.
      EXPECT_EQ(theirs[0], ours[2]);
      EXPECT_EQ(theirs[1], ours[1]);
      EXPECT_EQ(theirs[2], ours[0]);
    }
}

// A picture without pixels is refused before a writer is opened, and a folder that does not exist
// makes the opening fail.
TEST(BmpWriterTest, FailuresKeepThePreviousFile) {
  testsupport::TempFolder folder;
  CPicture empty;
  const std::string path = folder.File("keep.bmp");
  testsupport::WriteFileBytes(path, "previous");
  EXPECT_EQ(WriteBmpFile(path, &empty, &kRecordingProgress), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "previous");
  CPicture picture;
  picture.Create(2, 2);
  EXPECT_EQ(WriteBmpFile(folder.File("missing/x.bmp"), &picture, &kRecordingProgress), 0);
}

}  // namespace
