// A test plug-in described by the older resources (PIMI and _8BFM, no property list): "Foreground Fill"
// paints the picture with the run's foreground colour, asked for through the colour services.
#include <cstdint>

#include "include/addon_export.h"
#include "modules/postern/testplugins/resource_section.h"

PS_TEST_RESOURCES(std::array<test_plugins::Resource, 2>{
    {{"PIMI", 1, test_plugins::TextFromByteTwo("Orvex Legacy")},
     {"_8BFM", 1, test_plugins::TextFromByteTwo("Foreground Fill")}}});

OVX_EXPORT void ENTRYPOINT1(int16_t selector, PsFilterRecord* record, intptr_t*, int16_t* result) {
  *result = 0;
  if (selector == kPsSelectorStart) {
    record->outRect = record->filterRect;
    record->outLoPlane = 0;
    record->outHiPlane = 2;
    return;
  }
  if (selector != kPsSelectorContinue) return;
  PsColorServicesInfo info{};
  info.selector = kPsColorSpecial;
  info.sourceSpace = kPsSpaceRgb;
  info.resultSpace = kPsSpaceRgb;
  info.selectorParameter = nullptr;  // 0: the foreground colour
  if (record->colorServices(&info) != 0) {
    *result = 1;
    return;
  }
  const int rows = record->outRect.bottom - record->outRect.top;
  const int width = record->outRect.right - record->outRect.left;
  for (int y = 0; y < rows; ++y) {
    auto* out = static_cast<uint8_t*>(record->outData) + y * record->outRowBytes;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<uint8_t>(info.components[c]);
  }
  record->outRect = PsRect{0, 0, 0, 0};
}
