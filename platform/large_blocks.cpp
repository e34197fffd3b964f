#include "platform/large_blocks.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// From this size on a block gets a mapping of its own, which the system hands out 2 MB-aligned, and the
// huge-page advice.
constexpr size_t kLargeBlock = size_t{4} << 20;

// A fixed threshold keeps large blocks in mappings of their own: the allocator would otherwise raise it
// after the first large free and carve later pictures out of the heap, to be cleared by a pass of their own.
// (An allocator that ignores the setting still gets the advice below; it does no harm on heap pages.)
[[maybe_unused]] const int kThresholdFixed = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlock));

// The allocator's bookkeeping in front of a block in its own mapping, and what it adds to its length.
constexpr size_t kMappingOverhead = 32;
constexpr size_t kHugePage = size_t{2} << 20;

// What a ScopedFailingBlocks set: blocks of at least g_failFrom bytes (0: none) fail once g_allowed of them
// have been given; g_asked counts them.
std::atomic<size_t> g_failFrom{0};
std::atomic<int> g_allowed{0};
std::atomic<int> g_asked{0};

}  // namespace

bool RefusedOnRequest(size_t bytes) {
  const size_t from = g_failFrom.load();
  if (from == 0 || bytes < from) return false;
  return g_asked.fetch_add(1) >= g_allowed.load();
}

void* AllocateZeroedBlock(size_t bytes) {
  if (RefusedOnRequest(bytes)) return nullptr;
  // A mapping whose length is a whole number of huge pages is placed on a huge-page boundary, so every
  // 2 MB of the block can be one page; the rounding only reserves addresses that are never touched.
  if (bytes >= kLargeBlock) bytes = (bytes + kMappingOverhead + kHugePage - 1) / kHugePage * kHugePage - kMappingOverhead;
  // A block in its own mapping comes as fresh zero pages that calloc does not clear again.
  void* block = std::calloc(bytes != 0 ? bytes : 1, 1);
  if (block == nullptr || bytes < kLargeBlock) return block;
  // The advice covers the block's whole mapping, from the page holding the allocator's header on, so that
  // the first 2 MB of the block are a huge page too.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes + page - 1) & ~(page - 1);
  madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  return block;
}

ScopedFailingBlocks::ScopedFailingBlocks(size_t bytes, int allowed)
    : previousBytes_(g_failFrom.load()), previousAllowed_(g_allowed.load()), previousAsked_(g_asked.load()) {
  g_asked.store(0);
  g_allowed.store(allowed);
  g_failFrom.store(bytes != 0 ? bytes : 1);
}

ScopedFailingBlocks::~ScopedFailingBlocks() {
  g_failFrom.store(previousBytes_);
  g_allowed.store(previousAllowed_);
  g_asked.store(previousAsked_);
}

int ScopedFailingBlocks::Asked() const { return g_asked.load(); }

}  // namespace platform
