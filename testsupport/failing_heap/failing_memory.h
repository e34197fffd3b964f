// Refused memory for the test programs that link this: while a ScopedFailingMemory lives, the heap
// allocations of at least kFailingHeapFrom bytes made through operator new and the pictures' blocks count in
// one sequence, on every thread, and every one after the first `allowed` is refused: operator new throws
// std::bad_alloc, its nothrow forms answer null, and a picture block is null.
#pragma once

#include <cstddef>

#include "platform/large_blocks.h"

namespace testsupport {

// What a command allocates for its data (masks, rows, lists of sprites, undo records, clipboard blocks) meets
// the refusal; the bookkeeping below that size (a closure a std::function keeps, a short text, a node of a
// map) does not, so that a sweep runs over the allocations that hold data.
inline constexpr size_t kFailingHeapFrom = 64;

class ScopedFailingMemory {
 public:
  explicit ScopedFailingMemory(int allowed);
  ~ScopedFailingMemory();
  ScopedFailingMemory(const ScopedFailingMemory&) = delete;
  ScopedFailingMemory& operator=(const ScopedFailingMemory&) = delete;
  // The heap allocations and picture blocks asked for while it lived, the refused ones included.
  int Asked() const { return blocks_.Asked(); }

 private:
  platform::ScopedFailingBlocks blocks_;
  bool previousArmed_;
};

}  // namespace testsupport
