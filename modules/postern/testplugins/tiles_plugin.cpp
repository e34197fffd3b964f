// A test plug-in that asks for whatever tile the test names: "Tiles" reads the rectangle and the plane
// range (top left bottom right first last) from the environment variable ORVEX_TEST_TILE, asks for it as
// input and as output, reads every input byte and writes 77 into every output byte the host describes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "include/addon_export.h"
#include "modules/postern/testplugins/resource_section.h"

PS_TEST_RESOURCES(std::array<test_plugins::Resource, 1>{
    {{"PIPL", 16000, test_plugins::FilterProperties("Tiles", "Orvex Tests", "TilesEntry")}}});

namespace {

// Every byte of a buffer as the host described it: rows of `rowBytes`, as many as the rectangle has.
size_t DescribedBytes(const PsRect& rect, int32_t rowBytes) {
  const int rows = rect.bottom - rect.top;
  return rows > 0 && rowBytes > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(rowBytes) : 0;
}

}  // namespace

OVX_EXPORT void TilesEntry(int16_t selector, PsFilterRecord* record, intptr_t* data, int16_t* result) {
  *result = 0;
  switch (selector) {
    case kPsSelectorStart: {
      int tile[6] = {0, 0, 0, 0, 0, 2};
      const char* request = std::getenv("ORVEX_TEST_TILE");
      if (request != nullptr)
        std::sscanf(request, "%d %d %d %d %d %d", &tile[0], &tile[1], &tile[2], &tile[3], &tile[4], &tile[5]);
      record->inRect = record->outRect = PsRect{static_cast<int16_t>(tile[0]), static_cast<int16_t>(tile[1]),
                                                static_cast<int16_t>(tile[2]), static_cast<int16_t>(tile[3])};
      record->inLoPlane = record->outLoPlane = static_cast<int16_t>(tile[4]);
      record->inHiPlane = record->outHiPlane = static_cast<int16_t>(tile[5]);
      break;
    }
    case kPsSelectorContinue: {
      unsigned sum = 0;
      if (record->inData != nullptr) {
        const auto* in = static_cast<const uint8_t*>(record->inData);
        for (size_t i = 0; i < DescribedBytes(record->inRect, record->inRowBytes); ++i) sum += in[i];
      }
      if (record->outData != nullptr) {
        auto* out = static_cast<uint8_t*>(record->outData);
        for (size_t i = 0; i < DescribedBytes(record->outRect, record->outRowBytes); ++i) out[i] = 77;
      }
      *data = static_cast<intptr_t>(sum);
      record->inRect = record->outRect = PsRect{0, 0, 0, 0};
      break;
    }
    default: break;
  }
}
