/*
 * Keeps the current tool as global state and derives from it the stamp rule that painting uses.
 * SetCurrentTool stores the number, has DeriveToolRules pick the rule, then calls the installed
 * handler, so the handler already finds the new state. The derived rule also depends on the active
 * document's selection, so it has to be derived again when either changes. The remaining functions
 * are plain lookups by tool number.
 */
#include "engine/tool_state.h"

#include <algorithm>

#include "engine/brush_stroke.h"
#include "engine/paint_host.h"

int ToolId = kToolNormal;
int GridSwitch = 0;
int ShapeKind = 0;
LineRoutine CurrentLineRoutine = StampLine;

namespace {

void (*toolChangedHandler)(int, int) = nullptr;

// The plain and the masked stamp rule of a tool.
struct RulePair {
  StampRule plain;
  StampRule masked;
};

RulePair RulesOf(int tool) {
  switch (tool) {
    case kToolSmudge:
    case kToolClone: return {StampCopy, StampCopyMasked};
    case kToolReplace: return {StampReplace, StampReplaceMasked};
    case kToolLight: return {StampNudge, StampNudgeMasked};
    case kToolContrast: return {StampScale, StampScaleMasked};
    default: return {StampPaint, StampPaintMasked};
  }
}

}  // namespace

// The shape index is an offset from the first tool of either kind, so the three numbers of each
// kind must stay consecutive and in the same order. Ellipse 27 with kind 1 gives index 1 and
// returns 16 + 1 = 17.
int ShapeToolVariant(int tool, int shapeKind) {
  int shape;
  switch (tool) {
    case kToolFilledRectangle:
    case kToolRectangle: shape = 0; break;
    case kToolFilledEllipse:
    case kToolEllipse: shape = 1; break;
    case kToolFilledPolygon:
    case kToolPolygon: shape = 2; break;
    default: return -1;
  }
  return (shapeKind != 0 ? kToolFilledRectangle : kToolRectangle) + shape;
}

// Whether the result is -1 depends on the tool alone, so the kind passed here does not matter.
bool IsShapeTool(int tool) { return ShapeToolVariant(tool, 0) != -1; }

bool IsRightButtonTool(int tool) {
  switch (tool) {
    case kToolZoom:
    case kToolFreehandDots:
    case kToolFreehand:
    case kToolReplace:
    case kToolClone:
    case kToolLine:
    case kToolLight:
    case kToolFill:
    case kToolDropper:
    case kToolContrast:
    case kToolRectangle:
    case kToolEllipse:
    case kToolPolygon: return true;
    default: return false;
  }
}

bool IsBrushPreviewTool(int tool) {
  switch (tool) {
    case kToolFreehandDots:
    case kToolFreehand:
    case kToolMix:
    case kToolSmudge:
    case kToolReplace:
    case kToolClone:
    case kToolLight:
    case kToolContrast: return true;
    default: return false;
  }
}

ToolOptionWindows OptionWindowsOf(int tool) {
  ToolOptionWindows windows;
  windows.fill = tool == kToolFilledRectangle || tool == kToolFilledEllipse || tool == kToolFilledPolygon || tool == kToolFill;
  windows.shape = IsShapeTool(tool);
  windows.tolerance = tool == kToolMagicWand || tool == kToolReplace || tool == kToolFill;
  return windows;
}

bool HasToolOptionWindows(int tool) {
  const ToolOptionWindows windows = OptionWindowsOf(tool);
  return windows.fill || windows.shape || windows.tolerance;
}

void DeriveToolRules() {
  const RulePair rules = RulesOf(ToolId);
  const bool selected = ActivePictureDocument != nullptr && ActivePictureDocument->GetSelection() != nullptr;
  CurrentStampRule = selected ? rules.masked : rules.plain;
  CurrentLineRoutine = StampLine;
}

void SetCurrentTool(int tool, int refreshPalette) {
  // A negative number leaves ToolId as it is, yet the handler below still receives that negative
  // number.
  if (tool >= 0) ToolId = tool;
  DeriveToolRules();
  if (toolChangedHandler != nullptr) toolChangedHandler(tool, refreshPalette);
}

void SetToolChangedHandler(void (*handler)(int toolGiven, int refreshPalette)) { toolChangedHandler = handler; }

int SnapToGrid(int value, int step, int size) {
  step = std::max(step, 1);
  // Adding half a step before the integer division rounds to the nearest multiple, halves upward:
  // with step 10, 14 gives 10 and 15 gives 20.
  const int snapped = ((value + step / 2) / step) * step;
  // The clamp can leave the grid: 97 snaps to 100, then becomes 99 in a picture of 100. A size of
  // 0 or less has no valid range and skips it.
  return size > 0 ? std::clamp(snapped, 0, size - 1) : snapped;
}

// Stores the pointer only; CurrentStampRule keeps its old value until the rules are derived again.
void SetActivePaintDocument(CPaintDocument* document) { ActivePictureDocument = document; }
