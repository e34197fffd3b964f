// Room in a history's list of steps for the next one, had before the change the step records, so that
// recording it once the change is made cannot fail.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Room for one step after the first `kept`, never past `levels` steps; the room grows by doubling. Throws
// std::bad_alloc, changing nothing, when the memory refuses it.
template <typename Step>
void ReserveNextStep(std::vector<Step>& steps, size_t kept, size_t levels) {
  const size_t needed = std::min(kept + 1, levels);
  if (steps.capacity() < needed) steps.reserve(std::min(std::max(needed, 2 * steps.capacity()), levels));
}
