/*
 * Checks WritePsdFile by reading files back with the project's reader and outside decoders, and by
 * comparing header fields, table contents and total sizes computed by hand. The layout tests rely
 * on fixed offsets: 26 header bytes, then the colour table section, two empty sections and the
 * compression word. Single-colour and small pictures keep the expected bytes short enough to spell
 * out.
 */
#include "modules/alembic/psd_writer.h"

#include <gtest/gtest.h>

#include "formats/psd_reader.h"
#include "modules/alembic/alembic_test_support.h"
#include "picture/byte_order.h"

namespace {

using namespace alembic_test;

// The byte-order readers take unsigned bytes, whereas the file is held as a string.
const uint8_t* Bytes(const std::string& file) { return reinterpret_cast<const uint8_t*>(file.data()); }

TEST(PsdWriter, EveryDepthReadsBackHereAndInOutsideReaders) {
  TempFolder folder;
  for (int bits : {1, 4, 7, 8, 24}) {
    for (int compress : {0, 1}) {
      const std::string what = std::to_string(bits) + " bits, compress " + std::to_string(compress);
      CPicture source;
      if (bits == 24)
        MakeColourPicture(source, 45, 21);
      else
        MakeIndexedPicture(source, 45, 21, bits, [](int i) { return 0x010203u * i + 0x400000u; });
      const std::string path = folder.File("out.psd");
      // The rgb flag is set just for 24 bits, so the lower depths take the indexed path.
      ASSERT_EQ(WritePsdFile(path.c_str(), &source, compress, bits == 24, nullptr), 1) << what;
      CPicture back;
      ASSERT_EQ(LoadPsdFile(path.c_str(), &back, nullptr), 1) << what;
      ExpectSamePictures(source, back, what);
      // ImageMagick 6 takes RGB files only: it asks three channels of an indexed one.
      if (bits == 24) ExpectSamePixels(source, path);
      ExpectSamePixels(source, DecodeWithPillow(path), what);
    }
  }
}

TEST(PsdWriter, IndexedFilesHaveDepth8AndAZeroPaddedColourTable) {
  TempFolder folder;
  CPicture picture;
  // Entry i is (i + 1) times 0x112233, so the reds are 11, 22, 33, 44 in hexadecimal and the three
  // planes are easy to tell apart.
  MakeIndexedPicture(picture, 10, 4, 2, [](int i) { return 0x112233u * (i + 1); });
  const std::string path = folder.File("four.psd");
  ASSERT_EQ(WritePsdFile(path.c_str(), &picture, 0, 0, nullptr), 1);
  const std::string file = ReadFileBytes(path);
  EXPECT_EQ(ReadBe16(Bytes(file) + 12), 1);   // channels
  EXPECT_EQ(ReadBe16(Bytes(file) + 22), 8);   // depth
  EXPECT_EQ(ReadBe16(Bytes(file) + 24), 2);   // indexed
  ASSERT_EQ(ReadBe32(Bytes(file) + 26), 768u);
  const std::string table = file.substr(30, 768);
  EXPECT_EQ(table.substr(0, 4), "\x11\x22\x33\x44");          // red of the four entries
  EXPECT_EQ(table.substr(4, 252), std::string(252, '\0'));    // then zeros
  EXPECT_EQ(table.substr(256, 4), "\x22\x44\x66\x88");        // green
  EXPECT_EQ(table.substr(512, 4), "\x33\x66\x99\xCC");        // blue
  // Header 26, table length 4 and its 768 bytes, two empty sections of 4 each, compression word 2,
  // then one byte per pixel although the source has 2 bits.
  EXPECT_EQ(file.size(), 26 + 4 + 768 + 4 + 4 + 2 + 10 * 4u);
}

TEST(PsdWriter, RawAndPackBitsLayouts) {
  TempFolder folder;
  const std::string path = folder.File("a.psd");
  CPicture colour;
  MakeColourPicture(colour, 13, 7);
  ASSERT_EQ(WritePsdFile(path.c_str(), &colour, 0, 1, nullptr), 1);
  // An RGB file has an empty colour table section, just its length of 0, and three planes of 13 by
  // 7 bytes.
  EXPECT_EQ(ReadFileBytes(path).size(), 26 + 4 + 0 + 4 + 4 + 2 + 3 * 13 * 7u);

  // One colour, 200 wide: each row a repeat packet of 127 and one of 73; a table entry per row.
  CPicture plain;
  MakeIndexedPicture(plain, 200, 3, 8, [](int) { return 0x336699u; });
  ASSERT_EQ(WritePsdFile(path.c_str(), &plain, 1, 0, nullptr), 1);
  const std::string file = ReadFileBytes(path);
  const size_t data = 26 + 4 + 768 + 4 + 4;
  EXPECT_EQ(ReadBe16(Bytes(file) + data), 1);
  // Each row codes to two packets of two bytes, so each 16-bit length after the compression word
  // must be 4.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(ReadBe16(Bytes(file) + data + 2 + 2 * y), 4) << y;
  // The headers are 1 - 127 = -126, or 0x82, and 1 - 73 = -72, or 0xB8. The explicit length of 12
  // is needed because the string contains zero bytes.
  EXPECT_EQ(file.substr(data + 2 + 6), std::string("\x82\x00\xB8\x00\x82\x00\xB8\x00\x82\x00\xB8\x00", 12));
}

TEST(PsdWriter, AFailedSaveKeepsThePreviousFile) {
  TempFolder folder;
  CPicture picture;
  MakeColourPicture(picture, 8, 8);
  const std::string path = folder.File("kept.psd");
  PutPreviousFile(path);
  // Stopping through the progress must make the save answer 0 and leave the earlier file's
  // contents in place.
  EXPECT_EQ(WritePsdFile(path.c_str(), &picture, 1, 1, &StoppingProgress()), 0);
  ExpectPreviousFile(path);
  EXPECT_EQ(WritePsdFile(folder.File("missing/a.psd").c_str(), &picture, 0, 1, nullptr), 0);
}

}  // namespace
