// A test brush library with two brushes that record every message they get.
#include <string>

#include "include/addon_export.h"
#include "include/brush_header.h"
#include "testsupport/addons/call_log.h"

#ifndef TEST_BRUSHES_NAME
#define TEST_BRUSHES_NAME "Test Brushes"
#endif
#ifndef TEST_BRUSHES_INIT_RESULT
#define TEST_BRUSHES_INIT_RESULT 1
#endif

namespace {

const std::string kName = TEST_BRUSHES_NAME;

int Procedure(BrushMessage* message) {
  LogAddonCall(kName + " brush=" + std::to_string(message->brushId) + " code=" + std::to_string(message->code));
  if (message->code == kBrushSelected) {
    // Brush id n: an n x n brush whose only enabled settings are width and height.
    message->width = message->height = static_cast<int32_t>(message->brushId) * 3;
    message->fuzziness = 25;
    message->transparency = 10;
    message->widthEnabled = message->heightEnabled = 1;
    message->fuzzinessEnabled = message->transparencyEnabled = message->advancedEnabled = 0;
  }
  return 1;
}

int Init() {
  LogAddonCall(kName + " init");
  return TEST_BRUSHES_INIT_RESULT;
}

void Exit() { LogAddonCall(kName + " exit"); }

const BrushEntry kBrushes[] = {
    {"Test Dot", 1, Procedure, 1},
    {"Test Blot", 2, Procedure, 2},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

OVX_EXPORT const BrushHeader ovxBrushHeaderBloc = {
    0, TEST_BRUSHES_NAME, 1, 0, "Test", Init, Exit, kBrushes,
};
