/*
 * Answers the messages that drive the library's brushes. Recolouring brushes are handed to the
 * frame's EffectBrushProc with a small table of functions, while distortion brushes are handled by
 * a switch here. A settings change builds the mask in the shared engine, and a later segment
 * message walks its dabs with that mask. Both kinds find their stored values through SectionOf.
 */
#include "brushes/sablet/sablet_procedures.h"

#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_procedure.h"
#include "brushes/frame/brush_settings.h"
#include "brushes/sablet/distortion_brushes.h"
#include "brushes/sablet/distortion_options_dlg.h"
#include "brushes/sablet/preview_pattern.h"
#include "brushes/sablet/tonal_brushes.h"

const char* const kBrushLibraryName = "Brelix SFX Brushes";

namespace {

// Mouse-key flag of a stroke drawn with the right button.
constexpr int32_t kRightButton = 2;

}  // namespace

// The strings are keys of stored settings, so "NegLight" and "EmbosseColor" must keep their
// spelling: under a changed key, a brush would no longer find its saved values.
const char* SectionOf(uint32_t brushId) {
  switch (brushId) {
    case kBlur: return "Blur";
    case kNegative: return "Negative";
    case kGrayScale: return "GrayScale";
    case kBlackWhite: return "BlackWhite";
    case kBrightness: return "Brightness";
    case kOverexposure: return "Overexposure";
    case kContrast: return "Contrast";
    case kNegativeLight: return "NegLight";
    case kAntique: return "Antique";
    case kDisplace: return "Displace";
    case kEmbossColor: return "EmbosseColor";
    case kEmbossGray: return "EmbossGray";
    case kDustGray: return "DustGray";
    case kDustColor: return "DustColor";
    case kNoise: return "Noise";
    case kTwirl: return "Twirl";
    case kBulge: return "Bulge";
    case kSharpen: return "Sharpen";
    case kTraceEdges: return "TraceEdges";
    case kLineArt: return "LineArt";
    case kRipple: return "Ripple";
    case kPinch: return "Pinch";
    default: return nullptr;
  }
}

namespace {

void FillPreview(const BrushMessage* message, CPicture* preview) {
  FillPattern(preview, message->foreColor, message->backColor);
}

// Filled by position: section lookup, dab, preview background.
const EffectBrushLibrary kTonalLibrary = {SectionOf, StampTonal, FillPreview};

// Ripple starts at 96 pixels with fuzziness 16, Bulge and Pinch at 32 with 25, and the other ids
// at 32 with 16.
void WriteDistortionDefaults(BrushMessage* message) {
  const uint32_t id = message->brushId;
  message->width = message->height = id == kRipple ? 96 : 32;
  message->transparency = 0;
  message->fuzziness = id == kBulge || id == kPinch ? 25 : 16;
}

void StampAtPoint(BrushMessage* message) {
  StampDistortion(message->target, message->x, message->y, message->brushId, message->painting == kRightButton);
}

}  // namespace

int TonalBrushProc(BrushMessage* message) { return EffectBrushProc(message, kTonalLibrary); }

// Returns 1 for a message it handled and 0 for a code it does not know.
int DistortionBrushProc(BrushMessage* message) {
  const char* section = SectionOf(message->brushId);
  CBrushEngine& engine = BrushEngine();
  switch (message->code) {
    case kBrushSettingsChanged:
      // The mask takes its size from the width alone, which is why the height is neither stored
      // here nor enabled on selection.
      engine.BuildMask(message->width, message->transparency, message->fuzziness);
      WriteBrushSettingInt(section, "Size", message->width);
      WriteBrushSettingInt(section, "Transparency", message->transparency);
      WriteBrushSettingInt(section, "Fuzziness", message->fuzziness);
      RefreshDistortionOptionsIfVisible(message);
      return 1;
    case kBrushAdvanced:
      ShowDistortionOptions(message);
      return 1;
    case kBrushAnnounced:
      // The brush's own values and the message are both reset before the options window is
      // refreshed, so the window is updated from the defaults.
      Distortion().ResetBrush(message->brushId);
      WriteDistortionDefaults(message);
      RefreshDistortionOptionsIfVisible(message);
      return 1;
    case kBrushSelected:
      // Must come before the reads below, which pass these values as their fallbacks: Ripple with
      // no stored size stays at 96. The height keeps its default even when a different width is
      // read.
      WriteDistortionDefaults(message);
      message->widthEnabled = message->fuzzinessEnabled = message->transparencyEnabled = 1;
      message->advancedEnabled = 1;
      message->heightEnabled = 0;
      message->width = ReadBrushSettingIntInRange(section, "Size", message->width, 1, kBrushSizeMax);
      message->transparency =
          ReadBrushSettingIntInRange(section, "Transparency", message->transparency, 0, kBrushPercentMax);
      message->fuzziness = ReadBrushSettingIntInRange(section, "Fuzziness", message->fuzziness, 0, kBrushPercentMax);
      return 1;
    case kBrushPoint:
      // StampDistortion is not passed the message, so the global is set before any dab is drawn.
      CurrentBrushMessage = message;
      StampAtPoint(message);
      return 1;
    case kBrushSegment:
      CurrentBrushMessage = message;
      // One dab at each position the walk yields between the two ends, with the same right-button
      // test as a single point.
      WalkSpacedDabs(engine.mask, message->x0, message->y0, message->x1, message->y1, [&](int x, int y) {
        StampDistortion(message->target, x, y, message->brushId, message->painting == kRightButton);
      });
      return 1;
    case kBrushBeginStroke:
      engine.BeginStroke(message->documentPicture, true);
      return 1;
    case kBrushEndStroke:
      engine.EndStroke();
      return 1;
    case kBrushPreview:
      CurrentBrushMessage = message;
      // The pattern goes in first because a distortion moved over a plain surface would show
      // nothing.
      FillPreview(message, message->target);
      StampAtPoint(message);
      return 1;
    default:
      return 0;
  }
}

