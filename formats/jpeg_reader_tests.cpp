/*
 * Exercises the JPEG reader by encoding a synthetic picture, altering chosen bytes of the encoded
 * file and decoding the result. ColourFile supplies the starting bytes, jpegtest::Find turns a
 * marker code into an offset to patch, and Throws reduces the outcome to whether the expected
 * exception type came out. Tests that need the state left after a failure pass in their own
 * reader, since its fields and RowsStored are read once ReadImage has thrown. The patch offsets
 * rely on the segment layout that the writer produces with these settings.
 */
#include "formats/jpeg_reader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/graphics_exceptions.h"
#include "formats/jpeg_test_support.h"
#include "testsupport/temp_folder.h"

using jpegtest::Bytes;

namespace {

Bytes ColourFile(uint32_t width = 40, uint32_t height = 24, bool progressive = false) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, width, height);
  return jpegtest::Encode(bitmap, [progressive](JpegWriter& w) { w.SetProgressive(progressive); });
}

// Takes the file by value, so the caller's bytes stay as they were and can serve again as the
// intact reference. The offset must lie within 0 to file.size().
Bytes Insert(Bytes file, size_t at, const Bytes& bytes) {
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
  return file;
}

// Runs the reader and answers whether it threw T.
template <typename T>
bool Throws(const Bytes& file, CodecBitmap& bitmap, JpegReader* reader = nullptr) {
  try {
    jpegtest::Decode(file, bitmap, reader);
  } catch (const T&) {
    return true;
  } catch (...) {
    // Another exception type answers false just as no exception does, so a wrong kind of failure
    // shows up as a failed expectation and does not escape the test.
    return false;
  }
  return false;
}

}  // namespace

TEST(JpegReaderTest, OnlyJfifFilesAreRead) {
  const Bytes file = ColourFile();
  CodecBitmap bitmap;
  Bytes exif = file;
  // Bytes 2 and 3 hold the first marker after SOI; 0xE1 turns the APP0 segment into APP1.
  exif[3] = 0xE1;
  EXPECT_TRUE(Throws<EJpegBadData>(exif, bitmap));
  Bytes notJfif = file;
  // The identifier starts at byte 6, after SOI, the APP0 marker and its length, so byte 8 is the
  // 'I' of "JFIF". Byte 10, changed further down, is the terminating zero, which the reader does
  // not insist on.
  notJfif[8] = 'X';
  EXPECT_TRUE(Throws<EJpegBadData>(notJfif, bitmap));
  Bytes anyFifth = file;
  anyFifth[10] = 'Z';
  jpegtest::Decode(anyFifth, bitmap);
  EXPECT_EQ(bitmap.Width(), 40u);
}

TEST(JpegReaderTest, HeaderOnlyStopsAtTheFrameHeader) {
  const Bytes file = ColourFile(37, 21);
  CodecBitmap bitmap;
  JpegReader reader;
  // With headerOnly set, ReadImage still ends by throwing, so the size and depth have to be read
  // from the reader while the bitmap stays empty.
  reader.headerOnly = 1;
  EXPECT_TRUE(Throws<EJpegError>(file, bitmap, &reader));
  EXPECT_EQ(reader.width, 37u);
  EXPECT_EQ(reader.height, 21u);
  EXPECT_EQ(reader.bitsPerPixel, 24);
  EXPECT_TRUE(bitmap.Empty());

  JpegReader early;
  early.headerOnly = 1;
  // Ends the file just before the frame header, so the size fields must still hold their "not
  // known" values.
  const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(jpegtest::Find(file, 0xC0)));
  EXPECT_TRUE(Throws<EJpegError>(cut, bitmap, &early));
  EXPECT_EQ(early.width, JpegReader::kUnknown);
  EXPECT_EQ(early.bitsPerPixel, -1);
}

TEST(JpegReaderTest, UnsupportedFramesAndMarkersAreRefused) {
  const Bytes file = ColourFile();
  const size_t sof = jpegtest::Find(file, 0xC0);
  // The SOF codes here stand for lossless, differential and arithmetic-coded frames. 0xC4 and 0xCC
  // are left out of the run because they mark Huffman tables and arithmetic conditioning, not
  // frames.
  for (uint8_t code : {0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF, 0xDE, 0xC8, 0xF0, 0xDC}) {
    Bytes bad = file;
    bad[sof + 1] = code;
    CodecBitmap bitmap;
    EXPECT_TRUE(Throws<EJpegBadData>(bad, bitmap)) << std::hex << int{code};
  }
}

TEST(JpegReaderTest, SegmentsAndStrayBytesBetweenThemAreSkipped) {
  const Bytes file = ColourFile();
  CodecBitmap plain, padded;
  jpegtest::Decode(file, plain);
  const size_t sof = jpegtest::Find(file, 0xC0);
  // An empty comment, an application segment and bytes other than 0xFF before the frame header.
  const Bytes extra = {0xFF, 0xFE, 0x00, 0x02, 0xFF, 0xE5, 0x00, 0x07, 'a', 'b', 0, 'c', 'd', 0x12, 0x00, 0x34};
  jpegtest::Decode(Insert(file, sof, extra), padded);
  EXPECT_TRUE(jpegtest::SamePixels(plain, padded));
}

TEST(JpegReaderTest, RestartMarkersMustCountUp) {
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 8, 96);
  const Bytes file = jpegtest::Encode(bitmap);  // restarts every 4 MCU rows
  CodecBitmap decoded;
  jpegtest::Decode(file, decoded);
  const size_t rst1 = jpegtest::Find(file, 0xD1);
  ASSERT_NE(rst1, std::string::npos);
  Bytes wrong = file;
  // Puts RST5 where RST1 is due. RST0 follows MCU row 4 and RST1 follows row 8, so with MCUs 8
  // lines high 64 lines are complete when the wrong marker is met.
  wrong[rst1 + 1] = 0xD5;
  EXPECT_TRUE(Throws<EJpegBadData>(wrong, decoded));
  // Rows before the bad marker are kept.
  JpegReader reader;
  EXPECT_TRUE(Throws<EJpegBadData>(wrong, decoded, &reader));
  EXPECT_EQ(reader.RowsStored(), 64u);
}

TEST(JpegReaderTest, MissingEndOfImageStillFillsThePicture) {
  const Bytes file = ColourFile(40, 40);
  CodecBitmap whole, cut;
  jpegtest::Decode(file, whole);
  // Drops just the two bytes of the EOI marker. All the entropy data is still there, so the
  // picture must be complete although the reader throws.
  const Bytes noEoi(file.begin(), file.end() - 2);
  JpegReader reader;
  EXPECT_TRUE(Throws<EJpegBadData>(noEoi, cut, &reader));
  EXPECT_TRUE(jpegtest::SamePixels(whole, cut));
  EXPECT_EQ(reader.RowsStored(), 40u);
}

TEST(JpegReaderTest, TruncatedScanKeepsDecodedRowsAndCountsThem) {
  for (bool progressive : {false, true}) {
    const Bytes file = ColourFile(64, 64, progressive);
    CodecBitmap whole, cut;
    jpegtest::Decode(file, whole);
    // Keeps three fifths of the file, which has to end inside the entropy data for the checks
    // below to hold.
    const Bytes half(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 3 / 5));
    JpegReader reader;
    EXPECT_TRUE(Throws<EJpegBadData>(half, cut, &reader)) << progressive;
    EXPECT_GT(reader.RowsStored(), 0u) << progressive;
    EXPECT_LE(reader.RowsStored(), 64u) << progressive;
    // The stricter checks are for the sequential file, where rows are finished from top to bottom.
    // In a progressive file an early scan can already touch the whole height at lower precision.
    if (!progressive) {
      EXPECT_LT(reader.RowsStored(), 64u);
      // Leaves the last 8 stored rows out of the comparison: with 32 rows stored, rows 0 to 23 are
      // compared. Adding 8 on the left avoids the unsigned wrap that RowsStored() - 8 would give
      // for small counts.
      for (uint32_t y = 0; y + 8 < reader.RowsStored(); ++y)
        ASSERT_TRUE(std::equal(whole.Row(y), whole.Row(y) + 3 * 64, cut.Row(y))) << y;
      const uint8_t* last = cut.Row(63);
      EXPECT_EQ(last[0], 128);  // rows no block reached are mid grey
      EXPECT_EQ(last[100], 128);
    }
  }
}

TEST(JpegReaderTest, CutFileClaimingAHugePictureFailsWithoutPayingForIt) {
  // A 32000 x 32000 claim (3 GB of pixels) whose data ends with its first scan header: nothing is decoded,
  // and neither the bitmap nor a progressive frame's coefficients may be written through.
  for (bool progressive : {false, true}) {
    Bytes file = ColourFile(64, 64, progressive);
    const size_t frame = jpegtest::Find(file, progressive ? 0xC2 : 0xC0);
    // Height sits at offset 5 and width at offset 7 of the frame header, both big-endian; 0x7D00
    // is 32000.
    for (size_t at : {frame + 5, frame + 7}) file[at] = 0x7D, file[at + 1] = 0x00;
    const size_t scan = jpegtest::Find(file, 0xDA);
    // Keeps the two marker bytes plus the segment length, which includes the length field itself,
    // so the file stops right before the first entropy-coded byte.
    file.resize(scan + 2 + (file[scan + 2] << 8 | file[scan + 3]));
    // Output still buffered at the fork would be copied into the child, so it is written out
    // first.
    std::fflush(nullptr);
    // A separate process gives a peak memory figure for this one decode; the peak of the test
    // process would also include earlier tests.
    const pid_t child = fork();
    if (child == 0) {
      CodecBitmap bitmap;
      JpegReader reader;
      const bool threw = Throws<EJpegBadData>(file, bitmap, &reader);
      // Expectations recorded in the child would not reach the parent, so the outcome travels as
      // the exit status. _exit also keeps the child from running the test program's own exit
      // handlers.
      _exit(threw && bitmap.Width() == 32000 && reader.RowsStored() == 0 ? 0 : 1);
    }
    int status = -1;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << progressive;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The child starts with what this process holds, which the sanitizers' allocator lets grow test by test.
    EXPECT_LT(usage.ru_maxrss, 512 * 1024) << progressive << ": peak " << usage.ru_maxrss << " KB";
#endif
  }
}

TEST(JpegReaderTest, CancelKeepsWhatWasDecoded) {
  const Bytes file = ColourFile(64, 64);
  CodecBitmap bitmap;
  JpegReader reader;
  // Being static, the counter can be used by a lambda without captures. It is reset separately
  // because a static initialiser runs once, even if the test is repeated in the same process.
  static int calls;
  calls = 0;
  reader.progress = [](int, int, int* cancel) { *cancel = ++calls == 3; };
  EXPECT_TRUE(Throws<EJpegAbort>(file, bitmap, &reader));
  EXPECT_EQ(reader.RowsStored(), 16u);  // two MCU rows before the third report
  EXPECT_EQ(bitmap.Width(), 64u);
}

TEST(JpegReaderTest, DamagedFrameAndScanHeadersAreRefused) {
  const Bytes file = ColourFile(16, 16);
  const size_t sof = jpegtest::Find(file, 0xC0);
  const size_t sos = jpegtest::Find(file, 0xDA);
  // One byte to overwrite, with its offset in the whole file. Within the frame header, sof + 4 is
  // the precision, + 9 the component count, and from + 10 each component takes three bytes:
  // identifier, sampling and quantisation selector. In the scan header, sos + 4 is the count,
  // followed by two bytes per component and then Ss, Se and Ah/Al.
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  const Case cases[] = {
      {"precision 12", sof + 4, 12},
      {"two components", sof + 9, 2},
      {"sampling 5", sof + 11, 0x51},
      {"sampling ratio 3 to 2", sof + 11, 0x31},  // Y 3x1 against Cb 2x1 below
      {"quantisation selector 4", sof + 12, 4},
      {"scan of 4 components", sos + 4, 4},
      {"scan component not in frame", sos + 5, 9},
      {"table selector 4", sos + 6, 0x40},
      {"last scan component's AC table undefined", sos + 10, 0x03},  // after the others took row buffers
      {"sequential Ss 1", sos + 11, 1},
      {"Se above 63", sos + 12, 64},
      {"Al 14", sos + 13, 0x0E},
  };
  for (const Case& c : cases) {
    Bytes bad = file;
    bad[c.offset] = c.value;
    // This case needs a second byte: 0x31 for Y alone would divide evenly by a 1x1 Cb, whereas 3
    // against 2 does not.
    if (std::string(c.name) == "sampling ratio 3 to 2") bad[sof + 14] = 0x21;
    CodecBitmap bitmap;
    EXPECT_TRUE(Throws<EJpegError>(bad, bitmap)) << c.name;
  }
  // A second frame header would rebuild the bitmap under the decoded data.
  const Bytes frame(file.begin() + static_cast<std::ptrdiff_t>(sof), file.begin() + static_cast<std::ptrdiff_t>(sof + 19));
  CodecBitmap bitmap;
  EXPECT_TRUE(Throws<EJpegBadData>(Insert(file, sof + 19, frame), bitmap));
}

TEST(JpegReaderTest, ComponentIdentifier255HasASlot) {
  CodecBitmap grey;
  jpegtest::MakePicture(grey, 24, 16, true);
  Bytes file = jpegtest::Encode(grey, [](JpegWriter& w) { w.state.grey = 1; });
  CodecBitmap plain, renamed;
  jpegtest::Decode(file, plain);
  // The identifier must change in both the frame and the scan header, as the scan looks its
  // component up by that value.
  file[jpegtest::Find(file, 0xC0) + 10] = 255;
  file[jpegtest::Find(file, 0xDA) + 5] = 255;
  jpegtest::Decode(file, renamed);
  EXPECT_TRUE(jpegtest::SamePixels(plain, renamed));
}

TEST(JpegReaderTest, ComponentsNoScanReachedAreMidGrey) {
  // Separate scans for Y, Cb and Cr; the file ends after the Y scan.
  CodecBitmap bitmap;
  jpegtest::MakePicture(bitmap, 24, 16);
  const Bytes file = jpegtest::Encode(bitmap, [](JpegWriter& w) {
    // Each component has its own bit in the set: 2 is Y, 4 is Cb and 8 is Cr.
    w.scanScript[0].componentSet = 2;
    w.scanScript[1].componentSet = 4;
    w.scanScript[2].componentSet = 8;
  });
  // Looks for the first Huffman table segment after the first scan header. Cutting there and
  // adding an EOI marker gives a well-formed ending, so Decode must not throw.
  const size_t secondScan = jpegtest::Find(file, 0xC4, jpegtest::Find(file, 0xDA));
  Bytes yOnly(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(secondScan));
  yOnly.push_back(0xFF);
  yOnly.push_back(0xD9);
  CodecBitmap decoded;
  jpegtest::Decode(yOnly, decoded);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 24; ++x) {
      uint8_t r, g, b;
      decoded.GetPixel(y, x, r, g, b);
      // Untouched chroma has to read as the neutral 128, which makes the three channels equal at
      // every pixel.
      ASSERT_TRUE(r == g && g == b) << x << ',' << y;
    }
}

TEST(JpegReaderTest, DamagedBytesNeverCrashTheReader) {
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failing input comes back on each run.
  // The shift drops the low bits, which repeat after short periods.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (bool progressive : {false, true}) {
    const Bytes file = ColourFile(48, 40, progressive);
    for (int n = 0; n < 400; ++n) {
      Bytes bad = file;
      for (int k = 0; k < 1 + n % 4; ++k) bad[next() % bad.size()] = static_cast<uint8_t>(next());
      CodecBitmap bitmap;
      // Both a normal return and an EGraphicsException are accepted; another exception type leaves
      // the test body and fails it.
      try {
        jpegtest::Decode(bad, bitmap);
      } catch (const EGraphicsException&) {
      }
    }
  }
}

TEST(JpegReaderTest, FileStreamWithProgressReadsLikeMemory) {
  const Bytes file = ColourFile(50, 30, true);
  testsupport::TempFolder folder;
  const std::string path = folder.File("picture.jpg");
  testsupport::WriteFileBytes(path, std::string(file.begin(), file.end()) + "\r\n");
  CodecBitmap fromMemory, fromFile;
  jpegtest::Decode(file, fromMemory);
  static int lastPercent;
  // Starts at a value that is no percentage, so the later check for 100 proves that the callback
  // ran.
  lastPercent = -1;
  JpegReader reader;
  reader.progress = [](int percent, int, int*) { lastPercent = percent; };
  CStream stream;
  ASSERT_EQ(stream.OpenFile(path, 1), 1);
  reader.ReadImage(stream, fromFile);
  EXPECT_TRUE(jpegtest::SamePixels(fromMemory, fromFile));
  EXPECT_EQ(lastPercent, 100);
  EXPECT_EQ(stream.Tell(), static_cast<long>(file.size() + 2));  // trailing line end consumed
}

TEST(JpegReaderTest, VerboseDumpDescribesTheSegments) {
  const Bytes file = ColourFile(16, 8);
  CodecBitmap bitmap;
  JpegReader reader;
  reader.verbose = 1;
  testing::internal::CaptureStdout();
  jpegtest::Decode(file, bitmap, &reader);
  const std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_NE(dump.find("SOF0"), std::string::npos);
  EXPECT_NE(dump.find("size 16x8"), std::string::npos);
  EXPECT_NE(dump.find("DQT table 1"), std::string::npos);
  EXPECT_NE(dump.find("EOI"), std::string::npos);
}
