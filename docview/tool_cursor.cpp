#include "docview/tool_cursor.h"

#include <new>

#include "engine/tool_state.h"
#include "picture/options.h"
#include "theme/embedded_resource.h"
#include "vyx/system_fonts.h"

std::span<const EmbeddedResource> ToolCursorResources();

int GetToolCursorId(int tool, int brushFlag) {
  const OptionsRecord& options = AppliedOptions();
  const bool colour = options.ColorCursor != 0;
  // The painting tools' cursor leaves the brush preview at the cursor visible.
  if (brushFlag && options.ShowBrush != 0 && IsBrushPreviewTool(tool)) return 346;
  switch (tool) {
    case kToolZoom: return colour ? 238 : 189;
    case kToolFreehandDots:
    case kToolFreehand:
    case kToolReplace:
    case kToolLight:
    case kToolContrast: return colour ? 234 : 196;
    case kToolLasso: return colour ? 244 : 193;
    case kToolMagicWand: return colour ? 235 : 192;
    case kToolMix: return 195;
    case kToolSmudge: return 199;
    case kToolClone: return colour ? 243 : 211;
    case kToolLine:
    case kToolFilledRectangle:
    case kToolFilledEllipse:
    case kToolFilledPolygon:
    case kToolSelectRectangle:
    case kToolRectangle:
    case kToolEllipse:
    case kToolPolygon: return 208;
    case kToolFill: return colour ? 240 : 204;
    case kToolDropper: return colour ? 239 : 203;
    default: return 0;
  }
}

QCursor ToolCursor(int cursorId) {
  // The magnifier, the dropper and the pointing hand are the windows library's cursors, shared with the
  // picture views, the colour wells and the lists.
  if (cursorId == kMagnifierCursor || cursorId == kDropperCursor || cursorId == kPointingHandCursor) return VyxCursor(cursorId);
  // A cursor the memory cannot make is the arrow: what the tool does needs no cursor.
  try {
    return EmbeddedCursor(ToolCursorResources(), cursorId).value_or(QCursor(Qt::ArrowCursor));
  } catch (const std::bad_alloc&) {
    return QCursor(Qt::ArrowCursor);
  }
}
