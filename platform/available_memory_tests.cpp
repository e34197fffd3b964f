/*
 * Checks the field parser on a fixed text, then the live figure against the system's own file and
 * against figures set for a scope.
 */
#include "platform/available_memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

TEST(AvailableMemory, FieldsOfAMemInfoText) {
  const std::string meminfo =
      "MemTotal:        8048576 kB\nMemFree:  100 kB\nMemAvailable:    2097152 kB\nSwapTotal:             0 kB\n";
  EXPECT_EQ(platform::MemInfoField(meminfo, "MemTotal"), 8048576ull * 1024);
  // 2097152 kB times 1024 is 2^31 bytes, that is 2 GiB.
  EXPECT_EQ(platform::MemInfoField(meminfo, "MemAvailable"), 2ull << 30);
  EXPECT_EQ(platform::MemInfoField(meminfo, "SwapTotal"), 0u);
  // A name is matched whole; a missing field or one without a number reads 0.
  EXPECT_EQ(platform::MemInfoField(meminfo, "Mem"), 0u);
  EXPECT_EQ(platform::MemInfoField(meminfo, "SwapFree"), 0u);
  EXPECT_EQ(platform::MemInfoField("MemAvailable: lots\n", "MemAvailable"), 0u);
}

TEST(AvailableMemory, TheSystemsFigureUnlessATestSetsOne) {
  std::ifstream file("/proc/meminfo");
  std::ostringstream text;
  text << file.rdbuf();
  const std::uint64_t told = platform::MemInfoField(text.str(), "MemAvailable");
  // Needs a system whose /proc/meminfo has MemAvailable; without it the test stops here.
  ASSERT_GT(told, 0u);
  // The figure moves while the machine works: the two readings agree within a quarter.
  const std::uint64_t read = platform::AvailableMemoryBytes();
  // For a told figure of 8 GiB, readings between 6 and 10 GiB pass.
  EXPECT_GT(read, told / 4 * 3);
  EXPECT_LT(read, told / 4 * 5);
  {
    platform::ScopedAvailableMemory machine(64ull << 20);
    EXPECT_EQ(platform::AvailableMemoryBytes(), 64ull << 20);
    {
      platform::ScopedAvailableMemory smaller(1ull << 20);
      EXPECT_EQ(platform::AvailableMemoryBytes(), 1ull << 20);
    }
    // The inner object gives back the outer one's figure, not the system's. Only when the outer
    // one ends does the real reading return.
    EXPECT_EQ(platform::AvailableMemoryBytes(), 64ull << 20);
  }
  EXPECT_NE(platform::AvailableMemoryBytes(), 64ull << 20);
}

}  // namespace
