// The built-in picture readers and their probes: the input's first byte chooses the format row, the rest is
// the file.
#include "formats/format_table.h"
#include "fuzz/format_rows.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 1) fuzz::ProbeAndLoadFormatRow(data[0] % kFormatCount, data + 1, size - 1);
  return 0;
}
