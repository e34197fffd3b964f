// The program's global operator new and delete, replaced: on the heap through malloc and free, with the
// refusals a ScopedFailingMemory asks for.
#include "testsupport/failing_heap/failing_memory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

namespace {

std::atomic<bool> g_armed{false};

bool Refused(size_t bytes) {
  return bytes >= kFailingHeapFrom && g_armed.load(std::memory_order_relaxed) && platform::RefusedOnRequest(bytes);
}

// A block of `bytes` aligned to `alignment`, or null; the new handler is asked for room as the standard
// allocator asks it, but a refusal asked for by a test is final.
void* Allocate(size_t bytes, size_t alignment) {
  if (Refused(bytes)) return nullptr;
  if (bytes == 0) bytes = 1;
  for (;;) {
    void* block = nullptr;
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      block = std::malloc(bytes);
    } else if (posix_memalign(&block, alignment, bytes) != 0) {
      block = nullptr;
    }
    if (block != nullptr) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

void* AllocateOrThrow(size_t bytes, size_t alignment) {
  void* block = Allocate(bytes, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The nothrow forms answer null where the others throw, a new handler's exception included.
void* AllocateOrNull(size_t bytes, size_t alignment) noexcept {
  try {
    return Allocate(bytes, alignment);
  } catch (...) {
    return nullptr;
  }
}

constexpr size_t kPlain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

ScopedFailingMemory::ScopedFailingMemory(int allowed) : blocks_(1, allowed), previousArmed_(g_armed.exchange(true)) {}

ScopedFailingMemory::~ScopedFailingMemory() { g_armed.store(previousArmed_); }

}  // namespace testsupport

using testsupport::AllocateOrNull;
using testsupport::AllocateOrThrow;
using testsupport::kPlain;

void* operator new(size_t bytes) { return AllocateOrThrow(bytes, kPlain); }
void* operator new[](size_t bytes) { return AllocateOrThrow(bytes, kPlain); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes, kPlain); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes, kPlain); }
void* operator new(size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(bytes, static_cast<size_t>(alignment));
}
void* operator new[](size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(bytes, static_cast<size_t>(alignment));
}
void* operator new(size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes, static_cast<size_t>(alignment));
}
void* operator new[](size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes, static_cast<size_t>(alignment));
}

// Every block, aligned or not, came from malloc or posix_memalign: free releases it.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
