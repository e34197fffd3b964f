// One row of the format table judged on one file: the probe describes it, the reader loads it, and the two
// must agree on whether it opens and at what size, the picture within what the file's bytes may code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void ProbeAndLoadFormatRow(int id, const uint8_t* file, size_t size);

}  // namespace fuzz
