// One small filter on the frame that talks to the user: "Frame Message" shows a text through the host's
// message box on every run, then inverts the picture.
#include <cstdint>

#include "plugins/frame/filter_frame.h"
#include "picture/picture.h"

namespace {

int RunMessage(const FilterParams* params) {
  const FilterRequest* request = CurrentRequest();
  if (request->messageBox == nullptr || (*request->messageBox)("A word from the filter", "Frame Message") != 1)
    return 0;
  CPicture* destination = request->pixelOps->GetDestination();
  for (int y = params->top; y < params->bottom; ++y) {
    const uint8_t* source = request->pictureOps->Row(y);
    uint8_t* target = destination->GetRow(y);
    for (int i = 3 * params->left; i < 3 * params->right; ++i) target[i] = static_cast<uint8_t>(255 - source[i]);
  }
  return 1;
}

int RegisterMessageFilter() { return RegisterFilter("Frame Message", RunMessage, nullptr, 0); }

}  // namespace

const FilterPluginIdentity kFilterPluginIdentity = {"Frame Message Filter", 1.0, RegisterMessageFilter};
