// Zero-filled memory blocks for pictures. Large blocks are backed by huge pages where the system offers
// them, so that writing a fresh picture costs a few page faults instead of one per 4 KB.
#pragma once

#include <cstddef>

namespace platform {

// A zero-filled block of `bytes` bytes (at least one) that std::free releases; null when out of memory.
void* AllocateZeroedBlock(size_t bytes);

// Whether a block of `bytes` bytes is refused under the ScopedFailingBlocks alive; a block of its size counts
// as asked. AllocateZeroedBlock asks it, and so do the allocators of test programs, so that their allocations
// and the pictures' blocks fail in one sequence.
bool RefusedOnRequest(size_t bytes);

// While it lives, AllocateZeroedBlock gives `allowed` more blocks of at least `bytes` bytes and then answers
// null for every further one, on every thread of this deliverable: tests make the system refuse a picture's
// memory at the allocation they choose with it.
class ScopedFailingBlocks {
 public:
  explicit ScopedFailingBlocks(size_t bytes, int allowed = 0);
  ~ScopedFailingBlocks();
  ScopedFailingBlocks(const ScopedFailingBlocks&) = delete;
  ScopedFailingBlocks& operator=(const ScopedFailingBlocks&) = delete;
  // The blocks of that size asked for while it lived, the refused ones included.
  int Asked() const;

 private:
  size_t previousBytes_;
  int previousAllowed_;
  int previousAsked_;
};

}  // namespace platform
