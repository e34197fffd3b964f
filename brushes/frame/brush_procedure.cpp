/*
 * Dispatches one brush message to the shared engine, the stored settings or the library's
 * callbacks. Selecting a brush fills the message's options from the stored settings; changing them
 * passes the new values to the mask and stores them. Between the messages that begin and end a
 * stroke in the engine, points and segments place dabs through the library's stamp.
 */
#include "brushes/frame/brush_procedure.h"

#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_settings.h"

namespace {

void WriteDefaults(BrushMessage* message) {
  message->width = message->height = kEffectBrushSize;
  message->fuzziness = kEffectBrushFuzziness;
  message->transparency = 0;
}

}  // namespace

int EffectBrushProc(BrushMessage* message, const EffectBrushLibrary& library) {
  const char* section = library.sectionOf(message->brushId);
  CBrushEngine& engine = BrushEngine();
  switch (message->code) {
    case kBrushSettingsChanged:
      engine.BuildMask(message->width, message->transparency, message->fuzziness);
      WriteBrushSettingInt(section, "Width", message->width);
      WriteBrushSettingInt(section, "Transparency", message->transparency);
      WriteBrushSettingInt(section, "Fuzziness", message->fuzziness);
      return 1;
    case kBrushAnnounced:
      WriteDefaults(message);
      return 1;
    case kBrushSelected:
      WriteDefaults(message);
      message->widthEnabled = message->fuzzinessEnabled = message->transparencyEnabled = 1;
      // Stored numbers are clamped before they reach the options: a width of 0 becomes 1, and
      // 40000 becomes 32000.
      message->width = ReadBrushSettingIntInRange(section, "Width", kEffectBrushSize, 1, kBrushSizeMax);
      message->height = ReadBrushSettingIntInRange(section, "Height", kEffectBrushSize, 1, kBrushSizeMax);
      message->transparency = ReadBrushSettingIntInRange(section, "Transparency", 0, 0, kBrushPercentMax);
      message->fuzziness =
          ReadBrushSettingIntInRange(section, "Fuzziness", kEffectBrushFuzziness, 0, kBrushPercentMax);
      return 1;
    case kBrushPoint:
      // StampEffect reads the selection and channel switches from CurrentBrushMessage, not from
      // its arguments, so this must be set before the stamp runs.
      CurrentBrushMessage = message;
      library.stamp(message->target, message->x, message->y, message->brushId);
      return 1;
    case kBrushSegment:
      CurrentBrushMessage = message;
      WalkDabs(message->x0, message->y0, message->x1, message->y1,
               [&](int x, int y) { library.stamp(message->target, x, y, message->brushId); });
      return 1;
    case kBrushBeginStroke:
      engine.BeginStroke(message->documentPicture, false);
      return 1;
    case kBrushEndStroke:
      engine.EndStroke();
      return 1;
    case kBrushPreview:
      CurrentBrushMessage = message;
      // The background must come first: without a stroke document, StampEffect copies its source
      // from the target, so the dab's effect is computed from these pixels.
      library.fillPreview(message, message->target);
      library.stamp(message->target, message->x, message->y, message->brushId);
      return 1;
    default:
      return 0;
  }
}
