// A test plug-in: "Invert" inverts the three colour planes of the whole picture in one continue call.
#include <cstdint>

#include "include/addon_export.h"
#include "modules/postern/testplugins/resource_section.h"

// Turns each colour byte v into 255 - v, with the whole filter rectangle requested at start and
// processed in a single continue call. The continue call relies on the rectangles and the three
// planes chosen at start, and finishes by emptying both rectangles.
PS_TEST_RESOURCES(std::array<test_plugins::Resource, 1>{
    {{"PIPL", 16000, test_plugins::FilterProperties("Invert", "Orvex Tests", "InvertEntry")}}});

OVX_EXPORT void InvertEntry(int16_t selector, PsFilterRecord* record, intptr_t* data, int16_t* result) {
  *result = 0;
  switch (selector) {
    case kPsSelectorStart:
      record->inRect = record->outRect = record->filterRect;
      record->inLoPlane = record->outLoPlane = 0;
      record->inHiPlane = record->outHiPlane = 2;
      *data = 1;
      break;
    case kPsSelectorContinue: {
      const int rows = record->outRect.bottom - record->outRect.top;
      const int bytes = 3 * (record->outRect.right - record->outRect.left);
      for (int y = 0; y < rows; ++y) {
        // Input and output rows are stepped by their own row sizes, which may differ; only the
        // byte count per row is shared.
        const auto* in = static_cast<const uint8_t*>(record->inData) + y * record->inRowBytes;
        auto* out = static_cast<uint8_t*>(record->outData) + y * record->outRowBytes;
        for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(255 - in[i]);
      }
      record->inRect = record->outRect = PsRect{0, 0, 0, 0};
      break;
    }
    default: break;
  }
}
