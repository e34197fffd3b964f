/*
 * Checks the block allocator from outside: that memory is zero even after a block was used and
 * freed, that the kernel recorded the huge-page advice for a large block, and that
 * ScopedFailingBlocks counts and refuses the right requests. The advice is read back from
 * /proc/self/smaps.
 */
#include "platform/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

// The "VmFlags" line of the mapping that holds the address, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    // Each mapping starts with a line holding its hexadecimal range, as in "7f00-7f80"; the
    // attribute lines after it lack the '-' and so belong to the range read last.
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return {};
}

TEST(LargeBlocksTest, BlocksAreZeroAndLargeOnesAskForHugePagesFromTheirFirstByte) {
  for (const size_t bytes : {size_t{0}, size_t{100}, size_t{64} << 20}) {
    auto* block = static_cast<uint8_t*>(AllocateZeroedBlock(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    const size_t size = bytes != 0 ? bytes : 1;
    // A block handed back and taken again must still be zero.
    std::memset(block, 0xAB, size);
    std::free(block);
    block = static_cast<uint8_t*>(AllocateZeroedBlock(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    // A stride of 4093 is just under 4096, so no whole 4 KB page is stepped over; the last byte is
    // checked on its own below.
    for (size_t i = 0; i < size; i += 4093) ASSERT_EQ(block[i], 0) << bytes << " at " << i;
    ASSERT_EQ(block[size - 1], 0) << bytes;
    if (bytes >= (size_t{4} << 20)) {
      // " hg" is the flag of memory advised for huge pages.
      EXPECT_NE(MappingFlags(block).find(" hg"), std::string::npos) << MappingFlags(block);
      EXPECT_NE(MappingFlags(block + size - 1).find(" hg"), std::string::npos);
    }
    std::free(block);
  }
}

TEST(LargeBlocksTest, BlocksOfTheChosenSizeFailOnRequestAfterTheAllowedOnes) {
  {
    ScopedFailingBlocks failing(1000, 2);
    void* small = AllocateZeroedBlock(999);
    EXPECT_NE(small, nullptr) << "smaller blocks are not counted";
    void* first = AllocateZeroedBlock(1000);
    void* second = AllocateZeroedBlock(5000);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    // Both allowed blocks are taken, so every further request from 1000 bytes up is refused.
    EXPECT_EQ(AllocateZeroedBlock(1000), nullptr);
    EXPECT_EQ(AllocateZeroedBlock(size_t{64} << 20), nullptr);
    // The 999-byte block is not counted; the two given and the two refused make 4.
    EXPECT_EQ(failing.Asked(), 4);
    {
      // The inner scope allows 0 blocks and counts afresh; its end puts back the outer limit of
      // 1000, the allowance of 2 and the count of 4.
      ScopedFailingBlocks none(1);
      EXPECT_EQ(AllocateZeroedBlock(1), nullptr);
    }
    EXPECT_EQ(AllocateZeroedBlock(1000), nullptr) << "the outer request holds again";
    for (void* block : {small, first, second}) std::free(block);
  }
  void* block = AllocateZeroedBlock(size_t{64} << 20);
  EXPECT_NE(block, nullptr);
  std::free(block);
}

}  // namespace
}  // namespace platform
