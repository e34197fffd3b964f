/*
 * Answers the messages sent to the fire brushes, chosen by the message's code. Selecting a brush
 * fills the message with defaults and then stored settings, and a settings change builds the
 * stamps and stores the values. Points, segments and previews paint into the message's target and
 * hand the touched rectangle back in the same message.
 */
#include "brushes/emberly/emberly_procedures.h"

#include <algorithm>
#include <cstring>

#include "brushes/emberly/fire_brushes.h"
#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_procedure.h"
#include "brushes/frame/brush_settings.h"
#include "brushes/frame/checker_fill.h"

const char* const kBrushLibraryName = "Brelix Fire Brushes";

namespace {

constexpr uint32_t kFireBall = 109;
constexpr int kPreviewCell = 16;
constexpr uint8_t kFireColor[3] = {1, 7, 35};  // blue, green, red

// Gives the settings section of a brush id, or null for an id outside 105 to 109.
const char* SectionOf(uint32_t brushId) {
  switch (brushId) {
    case 105: return "Fire0";
    case 106: return "Fire1";
    case 107: return "Fire2";
    case 108: return "Fire3";
    case kFireBall: return "FireBall";
    default: return nullptr;
  }
}

// Only the width depends on the brush: 80 for id 109 and 40 for the others.
void WriteDefaults(BrushMessage* message) {
  message->width = message->brushId == kFireBall ? 80 : 40;
  message->height = 80;
  message->transparency = 80;
  std::memcpy(message->foreColor, kFireColor, 3);
}

void StampAtPoint(BrushMessage* message) {
  FireRect touched;
  StampFire(message->target, message->x, message->y, message->paintColor, &touched);
  message->left = touched.left;
  message->top = touched.top;
  message->right = touched.right;
  message->bottom = touched.bottom;
}

}  // namespace

// Returns 1 for a handled message and 0 for an unknown code or for stamps that could not be built.
int FlameBrushProc(BrushMessage* message) {
  const char* section = SectionOf(message->brushId);
  switch (message->code) {
    case kBrushSettingsChanged: {
      // The result is held until the end, so the settings are stored even when the build is
      // refused.
      const bool built = BuildFireStamps(message->width, message->height, message->transparency, message->brushId);
      WriteBrushSettingInt(section, "Width", message->width);
      WriteBrushSettingInt(section, "Height", message->height);
      WriteBrushSettingInt(section, "Transparency", message->transparency);
      // A stamp too large for memory is refused: its dabs paint nothing.
      return built ? 1 : 0;
    }
    case kBrushAnnounced:
      WriteDefaults(message);
      return 1;
    case kBrushSelected:
      // The defaults must come first, because the reads below pass the fields' current values
      // along; calling this later would overwrite the stored settings.
      WriteDefaults(message);
      message->widthEnabled = message->heightEnabled = message->transparencyEnabled = 1;
      message->width = ReadBrushSettingIntInRange(section, "Width", message->width, 1, kBrushSizeMax);
      message->height = ReadBrushSettingIntInRange(section, "Height", message->height, 1, kBrushSizeMax);
      message->transparency =
          ReadBrushSettingIntInRange(section, "Transparency", message->transparency, 0, kBrushPercentMax);
      return 1;
    case kBrushPoint:
      CurrentBrushMessage = message;
      StampAtPoint(message);
      return 1;
    case kBrushSegment: {
      CurrentBrushMessage = message;
      FireRect touched;
      StrokeFire(message->target, message->x0, message->y0, message->x1, message->y1, message->paintColor, &touched);
      message->left = touched.left;
      message->top = touched.top;
      message->right = touched.right;
      message->bottom = touched.bottom;
      return 1;
    }
    case kBrushPreview:
      CurrentBrushMessage = message;
      // The checker goes down before the stamp, which it would otherwise cover; the rectangle
      // reported is the stamp's alone.
      FillChecker(message->target, kPreviewCell, kPreviewCell, message->backColor, message->foreColor);
      StampAtPoint(message);
      return 1;
    default:
      return 0;
  }
}
