// A brush library of three small recolouring brushes built on the frame, for the tests of the frame and of
// the host: "Paint" moves pixels towards the painting colour, "Negative" towards the inverted document,
// "Grey" towards the document's grey.
#include <cstring>

#include "brushes/frame/brush_procedure.h"
#include "brushes/frame/brush_settings.h"
#include "brushes/frame/brush_stamp.h"
#include "include/addon_export.h"
#include "include/brush_header.h"

const char* const kBrushLibraryName = "Frame Test Brushes";

namespace {

enum : uint32_t { kPaint = 1, kNegative = 2, kGrey = 3 };

const char* SectionOf(uint32_t brushId) {
  switch (brushId) {
    case kPaint: return "Paint";
    case kNegative: return "Negative";
    case kGrey: return "Grey";
    default: return nullptr;
  }
}

void Stamp(CPicture* target, int x, int y, uint32_t brushId) {
  const uint8_t* paint = CurrentBrushMessage->paintColor;
  StampEffect(target, x, y, [&](const EffectSource& source, int sx, int sy, uint8_t* out) {
    source.Get(sx, sy, out);
    if (brushId == kPaint) {
      std::memcpy(out, paint, 3);
    } else if (brushId == kNegative) {
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(255 - out[c]);
    } else {
      out[0] = out[1] = out[2] = static_cast<uint8_t>((out[0] + out[1] + out[2]) / 3);
    }
  });
}

// The preview shows the dab over the background colour.
void FillPreview(const BrushMessage* message, CPicture* preview) {
  for (int y = 0; y < preview->GetHeight(); ++y)
    for (int x = 0; x < preview->GetWidth(); ++x) std::memcpy(preview->GetRow(y) + 3 * x, message->backColor, 3);
}

const EffectBrushLibrary kLibrary = {SectionOf, Stamp, FillPreview};

int TestBrushProc(BrushMessage* message) { return EffectBrushProc(message, kLibrary); }

int Init() {
  CPicture::SetDefaultCreatorText(kBrushLibraryName);
  return 1;
}

void Exit() { BrushEngine().mask.Free(); }

const BrushEntry kBrushes[] = {
    {"Paint", 1, TestBrushProc, kPaint},
    {"Negative", 2, TestBrushProc, kNegative},
    {"Grey", 3, TestBrushProc, kGrey},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

OVX_EXPORT const BrushHeader ovxBrushHeaderBloc = {
    0, kBrushLibraryName, 1, 0, "Orvex Ky Brushed Library", Init, Exit, kBrushes,
};
