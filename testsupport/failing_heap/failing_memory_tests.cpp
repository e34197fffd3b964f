#include "testsupport/failing_heap/failing_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <new>
#include <thread>

namespace {

// Heap allocations of data and picture blocks count in one sequence; the first `allowed` are given and every
// later one is refused, whichever form asks; small ones and anything after the scope are never refused.
// The operator functions are called by name: a new-expression whose block is never used may be left out.
TEST(FailingMemory, RefusesEveryAllocationAfterTheGivenOnesInOneSequence) {
  constexpr size_t kData = testsupport::kFailingHeapFrom;
  constexpr std::align_val_t kAligned{64};
  {
    testsupport::ScopedFailingMemory failing(2);
    void* rows = ::operator new(kData);  // given
    ::operator delete(rows);
    void* block = platform::AllocateZeroedBlock(16);  // given
    EXPECT_NE(block, nullptr);
    std::free(block);
    void* small = ::operator new[](kData - 1);  // not counted
    ::operator delete[](small);
    EXPECT_THROW(::operator delete(::operator new(kData)), std::bad_alloc);
    EXPECT_THROW(::operator delete[](::operator new[](kData)), std::bad_alloc);
    EXPECT_EQ(::operator new(kData, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](kData, std::nothrow), nullptr);
    EXPECT_THROW(::operator delete(::operator new(kData, kAligned), kAligned), std::bad_alloc);
    EXPECT_THROW(::operator delete[](::operator new[](kData, kAligned), kAligned), std::bad_alloc);
    EXPECT_EQ(::operator new(kData, kAligned, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](kData, kAligned, std::nothrow), nullptr);
    EXPECT_EQ(platform::AllocateZeroedBlock(16), nullptr);
    // Another thread meets the same refusal.
    bool refusedThere = false;
    std::thread([&] {
      try {
        ::operator delete(::operator new(kData));
      } catch (const std::bad_alloc&) {
        refusedThere = true;
      }
    }).join();
    EXPECT_TRUE(refusedThere);
    EXPECT_EQ(failing.Asked(), 12);
  }
  // Once the scope ends every form gives memory again, aligned as asked.
  void* data = ::operator new(kData);
  ::operator delete(data);
  void* aligned = ::operator new[](kData, kAligned);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  ::operator delete[](aligned, kAligned);
  void* block = platform::AllocateZeroedBlock(1000);
  EXPECT_NE(block, nullptr);
  std::free(block);
}

}  // namespace
