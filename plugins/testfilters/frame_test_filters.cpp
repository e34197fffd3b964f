// Two small filters on the frame: "Frame Invert" without parameters, and "Frame Tint", which blends or
// replaces every pixel with a colour and has a number, a colour and a file parameter, a radio group and a
// check box.
#include <cstdint>

#include "plugins/frame/filter_frame.h"
#include "picture/picture.h"

namespace {

// Covers rows top to bottom - 1 and columns left to right - 1, three bytes to a pixel. A false
// from ForwardStep ends the run with 0 and leaves the rows already written.
int RunInvert(const FilterParams* params) {
  const FilterRequest* request = CurrentRequest();
  CPicture* destination = request->pixelOps->GetDestination();
  ForwardSetRange(params->top, params->bottom);
  for (int y = params->top; y < params->bottom; ++y) {
    // Asked on rows whose own number divides by ten, not on every tenth from the top: with top 5
    // the first call comes at row 10.
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    const uint8_t* source = request->pictureOps->Row(y);
    uint8_t* target = destination->GetRow(y);
    for (int i = 3 * params->left; i < 3 * params->right; ++i) target[i] = static_cast<uint8_t>(255 - source[i]);
  }
  return 1;
}

int RunTint(const FilterParams* params) {
  const FilterRequest* request = CurrentRequest();
  CPicture* destination = request->pixelOps->GetDestination();
  uint8_t color[3];
  if (!GetColorParameter(params, 2, color, 1)) return 0;
  int amount = static_cast<int>(ParameterValue(params, 1));
  // The clamp keeps a blend between the old value and the colour, so the cast to a byte below
  // cannot wrap.
  amount = amount < 0 ? 0 : (amount > 100 ? 100 : amount);
  const bool replace = OptionValue(params, 2) != 0;
  const bool keepRed = OptionValue(params, 4) != 0;
  ForwardText("Tinting picture...");
  ForwardSetRange(params->top, params->bottom);
  for (int y = params->top; y < params->bottom; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    const uint8_t* source = request->pictureOps->Row(y);
    uint8_t* target = destination->GetRow(y);
    for (int x = params->left; x < params->right; ++x)
      for (int c = 0; c < 3; ++c) {
        const int old = source[3 * x + c];
        // Integer division rounds the change towards zero: old 10, colour 5 and amount 50 give
        // -250 / 100 = -2, so 8. Replace ignores the amount.
        const int tinted = replace ? color[c] : old + (color[c] - old) * amount / 100;
        target[3 * x + c] = static_cast<uint8_t>(keepRed && c == 2 ? old : tinted);
      }
  }
  return 1;
}

int SetUpInvert(int) {
  SetHelpPage("plug-ins/frametest/invert.htm", 1);
  return 1;
}

// The numbers given here are the ones RunTint reads back, parameters 1 and 2 and options 2 and 4,
// so both functions must change together.
int SetUpTint(int) {
  SetHelpPage("plug-ins/frametest/tint.htm", 2);
  DefineParameter(1, "Amount", "50 %", "0 %", 11, nullptr);
  DefineParameter(2, "Color", "255 0 0", "0 0 0", 1, nullptr);
  DefineParameter(3, "Picture", "", "0", 2, nullptr);
  DefineOption(1, "Blend", 1, 1);
  DefineOption(2, "Replace", 0, 1);
  DefineOption(4, "Keep Red", 0, 2);
  return 1;
}

int RegisterFrameTestFilters() {
  RegisterFilter("Frame Invert", RunInvert, SetUpInvert, 0);
  RegisterFilter("Frame Tint", RunTint, SetUpTint, 0);
  return 1;
}

}  // namespace

const FilterPluginIdentity kFilterPluginIdentity = {"Frame Test Filters", 1.0, RegisterFrameTestFilters};
