/*
 * Exercises CStream through its public calls over a caller's block, a growing owned block and
 * files on disk, checking counts, positions and end detection along the way. Where data is read
 * back, one stream writes and a second reads: the memory writer stays open because the reader uses
 * its block, while the file writer is closed first so that its buffered bytes reach the disk.
 */
#include "formats/stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport/temp_folder.h"

TEST(StreamTest, ShortMemoryReadMovesWhatIsLeftAndReachesTheEnd) {
  const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  CStream stream;
  ASSERT_EQ(stream.OpenMemory(block, 6), 1);
  uint8_t two[2];
  EXPECT_EQ(stream.Read(two, 2), 2);
  EXPECT_FALSE(stream.AtEnd());
  uint8_t ten[10] = {};
  EXPECT_EQ(stream.Read(ten, 10), 4);
  EXPECT_EQ(stream.LastCount(), 4);
  EXPECT_EQ(stream.Position(), 6u);
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_EQ(ten[3], 6);
  EXPECT_EQ(stream.ByteCount(), 6);
  stream.Close();
  EXPECT_EQ(block[0], 1);  // the caller's block is untouched
}

TEST(StreamTest, MemoryWriteGrowsInMegabyteStepsAndReadsBack) {
  CStream stream;
  ASSERT_EQ(stream.CreateMemory(1), 1);
  std::vector<uint8_t> data(2'500'000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 7);
  EXPECT_EQ(stream.Write(data.data(), 1, uint32_t(data.size())), data.size());
  // Two steps give 1 + 2 × 1048576 = 2097153 bytes, too few for 2500000, so a third is needed.
  EXPECT_EQ(stream.Length(), 1u + 3 * 0x100000);
  EXPECT_EQ(stream.ByteCount(), int64_t(data.size()));
  CStream reader;
  reader.OpenWritten(stream);
  std::vector<uint8_t> back(data.size() + 5);
  EXPECT_EQ(reader.Read(back.data(), int(back.size())), int(data.size()));
  back.resize(data.size());
  EXPECT_EQ(back, data);
  EXPECT_EQ(stream.Close(), 1);
}

TEST(StreamTest, FileEndShowsOnlyAfterAShortRead) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("four.bin");
  {
    CStream out;
    ASSERT_EQ(out.OpenFile(path, 0), 1);
    EXPECT_EQ(out.Write("abcd", 2, 2), 1u);
    EXPECT_EQ(out.Close(), 1);
  }
  CStream in;
  ASSERT_EQ(in.OpenFile(path, 1), 1);
  EXPECT_EQ(in.Path(), path);
  char bytes[8];
  EXPECT_EQ(in.Read(bytes, 4), 4);
  EXPECT_FALSE(in.AtEnd());
  // The four bytes are already taken, yet the end shows only once a fifth is asked for and does
  // not come.
  EXPECT_EQ(in.Read(bytes, 1), 0);
  EXPECT_TRUE(in.AtEnd());
  in.Seek(1);
  EXPECT_EQ(in.Tell(), 1);
}

TEST(StreamTest, OpenFailureLeavesNoFile) {
  CStream stream;
  EXPECT_EQ(stream.OpenFile("/nonexistent-folder/x.png", 1), 0);
  EXPECT_EQ(stream.File(), nullptr);
}

TEST(StreamTest, WriteErrorsAreSticky) {
  CStream full;
  ASSERT_EQ(full.OpenFile("/dev/full", 0), 1);
  std::vector<uint8_t> data(1 << 16, 1);
  full.Write(data.data(), 1, uint32_t(data.size()));
  // One byte may fit the C library's buffer and succeed, which must not clear a failure remembered
  // from the large write.
  full.Write(data.data(), 1, 1);
  EXPECT_EQ(full.Close(), 0);  // either the write or the flush at close failed

  CStream reading;
  const uint8_t block[1] = {0};
  reading.OpenMemory(block, 1);
  EXPECT_EQ(reading.Write(block, 1, 1), 0u);
  EXPECT_TRUE(reading.WriteFailed());
}
