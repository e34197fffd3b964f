// Windows metafiles and enhanced metafiles played by the project's record players (their clipping regions,
// text and polygons among the records): the input's first byte chooses WMF (even) or EMF (odd), the rest is
// the file, judged as the format table's readers are.
#include "formats/format_table.h"
#include "fuzz/format_rows.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 1) fuzz::ProbeAndLoadFormatRow(data[0] % 2 == 0 ? kFormatWmf : kFormatEmf, data + 1, size - 1);
  return 0;
}
