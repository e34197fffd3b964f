#include "platform/processor_count.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/row_bands.h"
#include "testsupport/temp_folder.h"

namespace platform {
namespace {

TEST(ProcessorCount, CpuMaxTextsGiveWholeProcessors) {
  struct Case {
    const char* text;
    int processors;
  };
  for (const Case& c : {Case{"max 100000", 0}, Case{"100000 100000", 1}, Case{"150000 100000", 2}, Case{"50000 100000", 1},
                        Case{"800000 100000", 8}, Case{"200000 50000", 4}, Case{"", 0}, Case{"max", 0},
                        Case{"0 100000", 0}, Case{"-1 100000", 0}, Case{"100000 0", 0}, Case{"fast 1", 0}})
    EXPECT_EQ(ProcessorsOfCpuMax(c.text), c.processors) << c.text;
}

// The least quota along the way from the group up to the mount counts; groups without a quota of their
// own (no file, or "max") leave it to their parents.
TEST(ProcessorCount, TheLeastQuotaFromTheGroupUpToTheMountCounts) {
  testsupport::TempFolder mount;
  const auto put = [&](const std::string& group, const char* text) {
    std::filesystem::create_directories(mount.Path() / group);
    testsupport::WriteFileBytes((mount.Path() / group / "cpu.max").string(), text);
  };
  const std::string root = mount.Path().string();
  std::filesystem::create_directories(mount.Path() / "a/b/c");
  EXPECT_EQ(CgroupProcessorLimit(root, "/a/b/c"), 0);
  put("a", "300000 100000\n");
  put("a/b", "max 100000\n");
  EXPECT_EQ(CgroupProcessorLimit(root, "/a/b/c"), 3);
  EXPECT_EQ(CgroupProcessorLimit(root, "/a/b/c/"), 3);
  put("a/b/c", "120000 100000\n");
  EXPECT_EQ(CgroupProcessorLimit(root, "/a/b/c"), 2);
  put("", "100000 100000\n");
  EXPECT_EQ(CgroupProcessorLimit(root, "/a/b/c"), 1);
  EXPECT_EQ(CgroupProcessorLimit(root, "/"), 1);
}

// Runs `work` on a thread of its own allowed only the first `count` processors of this one.
void OnProcessors(int count, const std::function<void()>& work) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen), ++taken;
  std::thread thread([&] {
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof chosen, &chosen), 0);
    work();
  });
  thread.join();
}

// Split operations count the processors the process may run on, not those of the machine.
TEST(ProcessorCount, SplitOperationsUseTheProcessorsOfTheAffinity) {
  SetRowBandThreads(0);
  const int usable = UsableProcessorCount();
  ASSERT_GE(usable, 1);
  OnProcessors(1, [] {
    EXPECT_EQ(UsableProcessorCount(), 1);
    EXPECT_EQ(RowBandThreads(), 1);
    std::mutex mutex;
    std::vector<std::thread::id> ids;
    RunRowBands(1000, 1, size_t{1} << 20, [&](int, int) {
      std::lock_guard lock(mutex);
      if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end()) ids.push_back(std::this_thread::get_id());
    });
    EXPECT_EQ(ids.size(), 1u);
  });
  OnProcessors(2, [usable] { EXPECT_EQ(RowBandThreads(), std::min(2, usable)); });
}

}  // namespace
}  // namespace platform
