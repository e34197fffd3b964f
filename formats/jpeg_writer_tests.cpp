/*
 * Checks the JPEG writer by encoding small bitmaps and taking the resulting bytes apart marker by
 * marker. Settings reach the writer through a callback given to the encode helper, or are set on a
 * writer directly where a test needs its exceptions, its stream or a second use of it. Some tests
 * compare segment codes, lengths and fixed offsets, others decode the file again and compare
 * pixels. The last ones stop a writer through its progress callback or use it twice, to show that
 * no state leaks into the next file.
 */
#include "formats/jpeg_writer.h"

#include <gtest/gtest.h>

#include "formats/graphics_exceptions.h"
#include "formats/jpeg_test_support.h"

using jpegtest::Bytes;
using jpegtest::Segments;

namespace {

// Keeps file order and duplicates, so comparing the whole list catches a segment that is missing,
// repeated or out of place.
std::vector<uint8_t> Codes(const Bytes& b) {
  std::vector<uint8_t> codes;
  for (const auto& s : Segments(b)) codes.push_back(s.code);
  return codes;
}

// Gives the length field of the first segment with this code, which by the JPEG standard counts
// its own two bytes but not the marker; 0 means there is no such segment.
unsigned LengthOf(const Bytes& b, uint8_t code) {
  for (const auto& s : Segments(b))
    if (s.code == code) return s.length;
  return 0;
}

}  // namespace

TEST(JpegWriterTest, OnePixelColourFileHasTheSegmentsInOrder) {
  CodecBitmap bitmap;
  bitmap.Create(0, 24, 1, 1);
  bitmap.SetPixel(0, 0, 200, 30, 90);
  const Bytes file = jpegtest::Encode(bitmap);
  EXPECT_EQ(Codes(file), (std::vector<uint8_t>{0xD8, 0xE0, 0xFE, 0xC0, 0xDB, 0xDD, 0xC4, 0xDA, 0xD9}));
  // Three components: 8 fixed bytes and 3 for each make 17 in the frame header; two tables of 1 +
  // 64 bytes after the length field make 132; 6 + 2 * 3 make 12 in the scan header.
  EXPECT_EQ(LengthOf(file, 0xC0), 17u);
  EXPECT_EQ(LengthOf(file, 0xDB), 132u);
  EXPECT_EQ(LengthOf(file, 0xDA), 12u);
  const size_t dri = jpegtest::Find(file, 0xDD);
  // The interval follows the two marker bytes and two length bytes, high byte first. A picture one
  // MCU wide restarts after 4 MCUs, which is 4 MCU rows.
  EXPECT_EQ(file[dri + 4] << 8 | file[dri + 5], 4);
  const size_t com = jpegtest::Find(file, 0xFE);
  // The string is read up to the first zero byte, so this also needs the comment to be stored with
  // its terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[com + 4])), "Created using Brelix Portolan");
  const Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  EXPECT_TRUE(std::equal(jfif.begin(), jfif.end(), file.begin()));

  CodecBitmap back;
  jpegtest::Decode(file, back);
  uint8_t r, g, b;
  back.GetPixel(0, 0, r, g, b);
  // Colour conversion and quantisation both round, so the pixel comes back near its value, not
  // equal to it.
  EXPECT_NEAR(r, 200, 6);
  EXPECT_NEAR(g, 30, 6);
  EXPECT_NEAR(b, 90, 6);
}

TEST(JpegWriterTest, GreyWriterCodesYOnlyEvenWithTheFullSet) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 20, 12, true);
  const Bytes file = jpegtest::Encode(bitmap, [](JpegWriter& w) { w.state.grey = 1; });
  // The same sums with one component: 8 + 3, 2 + 65 and 6 + 2.
  EXPECT_EQ(LengthOf(file, 0xC0), 11u);
  EXPECT_EQ(LengthOf(file, 0xDB), 67u);
  EXPECT_EQ(LengthOf(file, 0xDA), 8u);
  CodecBitmap back;
  jpegtest::Decode(file, back);
  EXPECT_EQ(back.BitCount(), 8u);
}

TEST(JpegWriterTest, QualityHundredWritesStepsOfOne) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 8, 8);
  const Bytes file = jpegtest::Encode(bitmap, [](JpegWriter& w) { w.SetQuality(100); });
  const size_t dqt = jpegtest::Find(file, 0xDB);
  for (int i = 0; i < 64; ++i) {
    // Byte 4 of the segment names the first table and its 64 steps start at 5; the second table's
    // own byte is at 69, so its steps start at 70.
    EXPECT_EQ(file[dqt + 5 + i], 1);
    EXPECT_EQ(file[dqt + 70 + i], 1);
  }
  JpegWriter writer;
  EXPECT_THROW(writer.SetQuality(0), EJpegValueOutOfRange);
  EXPECT_THROW(writer.SetQuality(101), EJpegValueOutOfRange);
  EXPECT_THROW(writer.components[1].SetHorizontalFrequency(5), EJpegValueOutOfRange);
}

TEST(JpegWriterTest, ProgressiveDefaultScripts) {
  CodecBitmap colour, grey;
  jpegtest::MakePicture(colour, 33, 17);
  jpegtest::MakePicture(grey, 33, 17, true);
  // Returns a setter that holds its own copy of the flag, so it stays valid after this call has
  // ended.
  auto progressive = [](bool greyFlag) {
    return [greyFlag](JpegWriter& w) {
      w.SetProgressive(1);
      w.state.grey = greyFlag;
    };
  };
  const Bytes colourFile = jpegtest::Encode(colour, progressive(false));
  const Bytes greyFile = jpegtest::Encode(grey, progressive(true));
  auto count = [](const Bytes& b, uint8_t code) {
    int n = 0;
    for (const auto& s : Segments(b)) n += s.code == code;
    return n;
  };
  // The scan count shows which default script was used: four scans for colour, two for grey. The
  // colour file also carries no restart interval.
  EXPECT_EQ(count(colourFile, 0xDA), 4);
  EXPECT_EQ(count(colourFile, 0xDD), 0);
  EXPECT_EQ(count(colourFile, 0xC2), 1);
  EXPECT_EQ(count(greyFile, 0xDA), 2);
}

TEST(JpegWriterTest, BadScriptsAreRefusedBeforeAnythingIsWritten) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 16, 16);
  struct Case {
    const char* name;
    std::function<void(JpegWriter&)> setUp;
  };
  const Case cases[] = {
      {"point transform 14",
       [](JpegWriter& w) {
         w.SetProgressive(1);
         // The JPEG standard lets the point transform go up to 13, so 14 is the first value past
         // the range.
         w.scanScript[0].pointTransform = 14;
       }},
      {"AC before DC",
       [](JpegWriter& w) {
         w.SetProgressive(1);
         // A progressive file must send a component's DC coefficients before its AC ones; the swap
         // puts an AC scan first.
         std::swap(w.scanScript[0], w.scanScript[1]);
       }},
      {"Y coded twice",
       [](JpegWriter& w) {
         // The sets are bit masks by component index: 6 is components 1 and 2, 10 is components 1
         // and 3, so component 1 falls in both scans.
         w.scanScript[0].componentSet = 6;
         w.scanScript[1].componentSet = 10;
       }},
      {"sampling 3 with 2",
       [](JpegWriter& w) {
         // Neither factor divides the other, so the two components have no whole-number ratio.
         w.components[1].SetHorizontalFrequency(3);
         w.components[2].SetHorizontalFrequency(2);
       }},
  };
  for (const Case& c : cases) {
    JpegWriter writer;
    c.setUp(writer);
    CStream stream;
    stream.CreateMemory(1);
    EXPECT_THROW(writer.WriteImage(stream, bitmap), EJpegError) << c.name;
    // A position still at 0 shows that the check came before the first byte, so a refused script
    // leaves no partial file.
    EXPECT_EQ(stream.Position(), 0u) << c.name;
  }
  JpegWriter writer;
  // Three components of 2 x 2 blocks each exceed the 10 blocks the standard allows in an
  // interleaved MCU.
  for (int i = 1; i <= 3; ++i) {
    writer.components[i].SetHorizontalFrequency(2);
    writer.components[i].SetVerticalFrequency(2);
  }
  CStream stream;
  stream.CreateMemory(1);
  EXPECT_THROW(writer.WriteImage(stream, bitmap), EJpegBadOutputParameter);  // 12 blocks in an MCU
}

TEST(JpegWriterTest, EntropyDataStuffsFFAndRestartsCycle) {
  // One MCU column and 40 MCU rows: a restart every 4 rows gives 9 markers.
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 8, 320);
  // White dots on every seventh row add sharp edges, and with quality 100 they give large
  // coefficients, making FF bytes in the coded data likely.
  for (uint32_t y = 0; y < 320; y += 7) bitmap.SetPixel(y, 3, 255, 255, 255);
  const Bytes file = jpegtest::Encode(bitmap, [](JpegWriter& w) { w.SetQuality(100); });
  std::vector<uint8_t> restarts;
  const size_t sos = jpegtest::Find(file, 0xDA);
  bool sawFF = false;
  // Starts just after the scan header and stops short of the end marker, so the loop sees
  // entropy-coded bytes and restart markers alone.
  for (size_t i = sos + 2 + LengthOf(file, 0xDA); i + 2 < file.size(); ++i) {
    if (file[i] != 0xFF) continue;
    if (file[i + 1] == 0x00) {
      sawFF = true;
    } else {
      ASSERT_GE(file[i + 1], 0xD0) << i;
      ASSERT_LE(file[i + 1], 0xD7) << i;
      restarts.push_back(file[i + 1]);
      EXPECT_NE(file[i - 1], 0xFF);  // padding used 0-bits
    }
    // Steps over the second byte of the pair, which has been judged already.
    ++i;
  }
  EXPECT_TRUE(sawFF);
  // Restart numbers count modulo 8, so the ninth marker is D0 again.
  EXPECT_EQ(restarts, (std::vector<uint8_t>{0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD0}));
  EXPECT_EQ(file[file.size() - 2], 0xFF);
  EXPECT_EQ(file[file.size() - 1], 0xD9);
}

TEST(JpegWriterTest, SuccessiveApproximationLosesNothingOverSequential) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 61, 43);
  const Bytes sequential = jpegtest::Encode(bitmap);
  // Refinement scans send the same quantised coefficients in several passes, so both files must
  // decode to identical pixels.
  const Bytes refined = jpegtest::Encode(bitmap, jpegtest::SetRefinementScript);
  CodecBitmap a, b;
  jpegtest::Decode(sequential, a);
  jpegtest::Decode(refined, b);
  EXPECT_TRUE(jpegtest::SamePixels(a, b));
}

TEST(JpegWriterTest, CancelStopsTheWriter) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 64, 64);
  JpegWriter writer;
  writer.progress = [](int, int, int* cancel) { *cancel = 1; };
  CStream stream;
  stream.CreateMemory(1);
  EXPECT_THROW(writer.WriteImage(stream, bitmap), EJpegAbort);
}

TEST(JpegWriterTest, CancelDuringTheLumaBlocksOfALargePictureStopsTheChromaHelpers) {
  // Large enough for the chroma blocks to be made beside the luma blocks.
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 1024, 512);
  static int steps;
  // The static lets the callback count without a capture; it is reset here because its initialiser
  // would not run again if the test were repeated in one process.
  steps = 0;
  JpegWriter writer;
  // Lets three calls pass and cancels on the fourth, when work is already under way.
  writer.progress = [](int, int, int* cancel) { *cancel = ++steps > 3; };
  CStream stream;
  stream.CreateMemory(1);
  EXPECT_THROW(writer.WriteImage(stream, bitmap), EJpegAbort);
  // The same writer then writes the whole file, as a fresh one does.
  writer.progress = nullptr;
  CStream again, fresh;
  again.CreateMemory(1);
  fresh.CreateMemory(1);
  writer.WriteImage(again, bitmap);
  JpegWriter other;
  other.WriteImage(fresh, bitmap);
  // The sizes must agree first, for the comparison below reads as many bytes from the second
  // buffer as the first one holds.
  ASSERT_EQ(again.Position(), fresh.Position());
  EXPECT_TRUE(std::equal(again.Buffer(), again.Buffer() + again.Position(), fresh.Buffer()));
}

TEST(JpegWriterTest, AWriterUsedTwiceWritesTheSameFileTwice) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 24, 40);
  JpegWriter writer;
  CStream first, second;
  first.CreateMemory(1);
  second.CreateMemory(1);
  writer.WriteImage(first, bitmap);
  writer.WriteImage(second, bitmap);
  ASSERT_EQ(first.Position(), second.Position());
  EXPECT_TRUE(std::equal(first.Buffer(), first.Buffer() + first.Position(), second.Buffer()));
}
