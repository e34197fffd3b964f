// Stretches of a file that the parts of a picture (strips, tiles) take, which may overlap or repeat: how
// many bytes of the file they hold between them.
#pragma once

#include <cstdint>
#include <vector>

struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// The bytes that at least one of the ranges covers, each counted once.
uint64_t DistinctBytes(std::vector<ByteRange> ranges);
