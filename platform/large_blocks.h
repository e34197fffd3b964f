// Zero-filled memory blocks for pictures. Large blocks are backed by huge pages where the system offers
// them, so that writing a fresh picture costs a few page faults instead of one per 4 KB.
#pragma once

#include <cstddef>

namespace platform {

// A zero-filled block of `bytes` bytes (at least one) that std::free releases; null when out of memory.
void* AllocateZeroedBlock(size_t bytes);

}  // namespace platform
