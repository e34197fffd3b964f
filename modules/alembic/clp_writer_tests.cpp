/*
 * Saves pictures as clipboard files in a temporary folder, checks the header fields at their byte
 * offsets, loads the file back for comparison, and checks that failed saves answer 0.
 */
#include "modules/alembic/clp_writer.h"

#include <gtest/gtest.h>

#include "formats/clp_reader.h"
#include "modules/alembic/alembic_test_support.h"
#include "picture/byte_order.h"

namespace {

using namespace alembic_test;

TEST(ClpWriter, HoldsOneDibThatReadsBack) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 13, 9);
  const std::string path = folder.File("a.clp");
  ASSERT_EQ(WriteClpFile(path.c_str(), &source), 1);
  const std::string file = ReadFileBytes(path);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  // The first 40 is the bitmap's own header; with nine rows this makes 400, and 414 for the whole
  // file.
  const uint32_t length = 40 + 40 * 9;  // rows of 39 bytes padded to 40
  ASSERT_EQ(file.size(), 14 + length);
  EXPECT_EQ(ReadLe16(bytes), 0xC350);
  EXPECT_EQ(ReadLe16(bytes + 2), 1);
  EXPECT_EQ(ReadLe16(bytes + 4), 8);
  EXPECT_EQ(ReadLe32(bytes + 6), length);
  EXPECT_EQ(ReadLe32(bytes + 10), 14u);
  EXPECT_EQ(ReadLe16(bytes + 14 + 14), 24);  // bits per pixel
  CPicture back;
  ASSERT_EQ(LoadClipboardFile(path.c_str(), &back, nullptr), 1);
  ExpectSamePictures(source, back, "clipboard file");
}

TEST(ClpWriter, AFailedSaveReportsIt) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 4, 4);
  EXPECT_EQ(WriteClpFile(folder.File("missing/a.clp").c_str(), &source), 0);
  // A picture without pixels is refused before the path is used.
  CPicture empty;
  EXPECT_EQ(WriteClpFile(folder.File("a.clp").c_str(), &empty), 0);
}

}  // namespace
