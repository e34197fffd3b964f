/*
 * Counts the bytes covered by a set of ranges, sorting them and sweeping forward once.
 */
#include "formats/byte_ranges.h"

#include <algorithm>

uint64_t DistinctBytes(std::vector<ByteRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  uint64_t total = 0, coveredTo = 0;
  for (const ByteRange& range : ranges) {
    // Capped at UINT64_MAX, so a huge length cannot wrap round.
    const uint64_t end = range.offset + std::min(range.length, UINT64_MAX - range.offset);
    const uint64_t from = std::max(range.offset, coveredTo);
    if (end > from) total += end - from;
    coveredTo = std::max(coveredTo, end);
  }
  return total;
}
