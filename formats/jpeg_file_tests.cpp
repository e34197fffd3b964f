/*
 * Checks loading, saving and the in-memory round trip against outside tools: cjpeg makes the input
 * files, while djpeg and ImageMagick read files back for comparison. Each test works in its own
 * temporary folder on a generated source picture. Together they pin down the edges of the
 * interface, such as which files count as JFIF, how quality is clamped, when one grey component is
 * written and what a cancelled save leaves behind.
 */
#include "formats/jpeg_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/format_test_support.h"
#include "formats/stream.h"
#include "testsupport/picture_fixtures.h"

using formats_test::Convert;
using testsupport::TempFolder;

namespace {

// Components of the first frame header of a JPEG file; 0 when there is none.
int FrameComponents(const std::string& bytes) {
  // Starts behind the two SOI bytes. From a frame marker at i, the length is at i + 2, the
  // precision at i + 4, the height at i + 5, the width at i + 7 and the component count at i + 9.
  for (size_t i = 2; i + 9 < bytes.size();) {
    if (static_cast<uint8_t>(bytes[i]) != 0xFF) return 0;
    uint8_t marker = static_cast<uint8_t>(bytes[i + 1]);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) return static_cast<uint8_t>(bytes[i + 9]);
    // A segment's length counts its own two bytes but not the marker, hence the extra 2: a JFIF
    // segment of length 16 moves i from 2 to 20.
    i += 2 + (static_cast<uint8_t>(bytes[i + 2]) << 8 | static_cast<uint8_t>(bytes[i + 3]));
  }
  return 0;
}

// Largest difference of one sample between the picture and djpeg's decoding of the file (float transform,
// no fancy upsampling, as the codec decodes).
int LargestDifference(const CPicture& picture, const std::string& path) {
  std::string decoded = path + ".ppm";
  EXPECT_EQ(testsupport::RunTool("djpeg -dct float -nosmooth -outfile " + testsupport::ShellQuote(decoded) + " " +
                                 testsupport::ShellQuote(path)), 0);
  return testsupport::LargestDifference(picture, testsupport::DecodeWithImageMagick(decoded));
}

}  // namespace

TEST(JpegFile, JfifFilesLoadAndOtherJpegFilesGoToTheAbsentCompanionRuntime) {
  TempFolder folder;
  // Neither 51 nor 35 is a multiple of 8, so the picture's right and bottom edges cut through
  // blocks.
  std::string source = formats_test::MakeSource(folder, 51, 35);
  std::string ppm = Convert(folder, source, "", "ppm:source.ppm");
  std::string jfif = folder.File("cjpeg.jpg");
  EXPECT_EQ(testsupport::RunTool("cjpeg -quality 90 -outfile " + testsupport::ShellQuote(jfif) + " " +
                                 testsupport::ShellQuote(ppm)), 0);
  CPicture picture;
  ASSERT_EQ(LoadJpegFile(jfif.c_str(), &picture, nullptr), 1);
  EXPECT_LE(LargestDifference(picture, jfif), 4);  // the two decoders may round differently
  EXPECT_EQ(picture.GetFormatName(), "Join Photographic Expert Group (JPEG,JPG)");
  EXPECT_EQ(picture.GetFilePath(), jfif);
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetJpegInfo(jfif.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(jfif));
  EXPECT_EQ(bits, 24);
  // A cancel makes the load fail although the same file has just loaded.
  EXPECT_EQ(LoadJpegFile(jfif.c_str(), &picture, &formats_test::kCancellingProgress), 0);

  // The same data behind an EXIF segment instead of the JFIF one.
  std::string bytes = testsupport::ReadFileBytes(jfif);
  // Offset of the first byte behind the JFIF segment: SOI, the APP0 marker and the segment's
  // length, for example 2 + 2 + 16 = 20.
  size_t app0 = 2 + 2 + (static_cast<uint8_t>(bytes[4]) << 8 | static_cast<uint8_t>(bytes[5]));
  std::string exif = folder.File("exif.jpg");
  testsupport::WriteFileBytes(exif, std::string("\xFF\xD8\xFF\xE1\x00\x10" "Exif\0\0" "IIxxxxxx", 18) +
                                        bytes.substr(app0));
  // The looser test accepts the file and the JFIF test does not, which sends loading and the size
  // query to the companion runtime; both are expected to give 0 here.
  EXPECT_EQ(IsJpegFile(exif.c_str(), 0), 1);
  EXPECT_EQ(IsJpegFile(exif.c_str(), 1), 0);
  EXPECT_EQ(LoadJpegFile(exif.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(GetJpegInfo(exif.c_str(), &width, &height, &bits, name), 0);
  EXPECT_EQ(LoadJpegFile(source.c_str(), &picture, nullptr), 0);
}

TEST(JpegFile, SavedFilesOpenInDjpegWithTheirQualityClampedAndGreyDetected) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 40, 24);
  CPicture picture;
  std::string ppm = Convert(folder, source, "", "ppm:source.ppm");
  std::string jfif = folder.File("q.jpg");
  EXPECT_EQ(testsupport::RunTool("cjpeg -quality 95 -outfile " + testsupport::ShellQuote(jfif) + " " +
                                 testsupport::ShellQuote(ppm)), 0);
  ASSERT_EQ(LoadJpegFile(jfif.c_str(), &picture, nullptr), 1);

  std::string saved = folder.File("saved.jpg");
  ASSERT_EQ(SaveJpegFile(saved.c_str(), &picture, nullptr, 85, 0, -1, 0, 0, 0), 1);
  EXPECT_EQ(testsupport::RunTool("djpeg -outfile /dev/null " + testsupport::ShellQuote(saved)), 0);
  EXPECT_EQ(testsupport::IdentifySize(saved), std::make_pair(40, 24));
  EXPECT_EQ(FrameComponents(testsupport::ReadFileBytes(saved)), 3);
  std::string progressive = folder.File("progressive.jpg");
  // The rectangle runs from 4 up to but not including 20 in both directions, which gives the 16 x
  // 16 expected below.
  ASSERT_EQ(SaveJpegFile(progressive.c_str(), &picture, nullptr, 85, 1, 4, 4, 20, 20), 1);
  EXPECT_EQ(testsupport::RunTool("djpeg -outfile /dev/null " + testsupport::ShellQuote(progressive)), 0);
  EXPECT_EQ(testsupport::IdentifySize(progressive), std::make_pair(16, 16));

  // Encodes to memory and returns the bytes up to the stream's position, so that two encodings can
  // be compared byte for byte.
  auto encoded = [&](CPicture* p, int quality, int left, int top, int right, int bottom) {
    CStream stream;
    stream.CreateMemory(1 << 20);
    EXPECT_EQ(EncodeJpeg(stream, p, nullptr, quality, 0, left, top, right, bottom), 1);
    return std::string(reinterpret_cast<const char*>(stream.Buffer()), stream.Position());
  };
  EXPECT_EQ(encoded(&picture, 0, -1, 0, 0, 0), encoded(&picture, 1, -1, 0, 0, 0));
  EXPECT_EQ(encoded(&picture, 250, -1, 0, 0, 0), encoded(&picture, 100, -1, 0, 0, 0));

  // Grey is decided over the whole picture, whatever the rectangle.
  CPicture grey;
  ASSERT_EQ(grey.Create(20, 10), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // The largest value is 10 * 19 + 9 = 199, so no sample wraps round.
      uint8_t v = static_cast<uint8_t>(10 * x + y);
      uint8_t bgr[3] = {v, v, v};
      grey.SetPixel(x, y, bgr);
    }
  EXPECT_EQ(FrameComponents(encoded(&grey, 75, -1, 0, 0, 0)), 1);
  uint8_t red[3] = {0, 0, 255};
  // This pixel lies outside the 8 x 8 rectangle encoded next, yet it must bring back three
  // components.
  grey.SetPixel(19, 9, red);
  EXPECT_EQ(FrameComponents(encoded(&grey, 75, 0, 0, 8, 8)), 3);

  // A cancelled save leaves the previous file as it was.
  const std::string before = testsupport::ReadFileBytes(saved);
  EXPECT_EQ(SaveJpegFile(saved.c_str(), &picture, &formats_test::kCancellingProgress, 85, 0, -1, 0, 0, 0), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(saved), before);
}

TEST(JpegFile, RoundTripShowsTheLossesAndForgetsThePath) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 32, 32);
  std::string bmp = Convert(folder, source, "-type TrueColor", "BMP3:source.bmp");
  std::string jfif = folder.File("r.jpg");
  EXPECT_EQ(testsupport::RunTool("cjpeg -quality 100 -outfile " + testsupport::ShellQuote(jfif) + " " +
                                 testsupport::ShellQuote(bmp)), 0);
  CPicture picture;
  ASSERT_EQ(LoadJpegFile(jfif.c_str(), &picture, nullptr), 1);
  // The round trip overwrites its picture, so the comparison at the end needs a copy made first.
  CPicture before;
  ASSERT_EQ(before.Copy(&picture), 1);
  int size = 0;
  // Quality 10 is coarse enough for the pixels to be expected to change.
  ASSERT_EQ(JpegRoundTrip(&picture, nullptr, 10, 0, &size), 1);
  EXPECT_GT(size, 100);
  EXPECT_EQ(picture.GetWidth(), 32);
  EXPECT_EQ(picture.GetHeight(), 32);
  // The picture now comes from a memory stream, so the path of the loaded file must be gone.
  EXPECT_EQ(picture.GetFilePath(), "");
  EXPECT_EQ(picture.GetFormatName(), "Join Photographic Expert Group (JPEG,JPG)");
  EXPECT_NE(std::memcmp(picture.GetBits(), before.GetBits(), picture.GetStride() * 32), 0);
}
