// The current drawing tool and the settings the tools read: the tool number, the grid switch and step,
// the shape kind, and the stamp rule and line routine that go with the tool. The option windows write
// these values and the canvas's tool engine reads them at every event. Everything here is used on the
// user-interface thread only.
//
// The other settings the tools read live beside the engine code that uses them: the tolerance and the
// displayed colours in engine/paint_host.h, the fill type, swap, angle and extrapolations in
// TheFillState (engine/fill_engine.h), the grid step GridWidth and GridHeight in picture/options.h, the
// paint brush and the brush list in engine/brush_dabs.h and engine/brush_library_list.h.
#pragma once

// Tool numbers. Numbers not listed are never made current.
enum ToolNumber : int {
  kToolNormal = 0,
  kToolZoom = 1,
  kToolFreehandDots = 2,
  kToolFreehand = 3,
  kToolLasso = 5,
  kToolMagicWand = 6,
  kToolMix = 8,
  kToolSmudge = 9,
  kToolReplace = 11,
  kToolClone = 12,
  kToolLine = 15,
  kToolFilledRectangle = 16,
  kToolFilledEllipse = 17,
  kToolFilledPolygon = 18,
  kToolLight = 19,
  kToolFill = 21,
  kToolDropper = 22,
  kToolSelectRectangle = 23,
  kToolContrast = 24,
  kToolRectangle = 26,
  kToolEllipse = 27,
  kToolPolygon = 28,
};

// The number of the current drawing tool (0 at start).
extern int ToolId;
// The grid switch of the tool palette; while it is on, the tools snap their points to GridWidth x
// GridHeight (picture/options.h).
extern int GridSwitch;
// The shape kind of the shape tools: 0 outlined, 1 filled.
extern int ShapeKind;

// The line routine of the current tool: walks a segment and applies the current stamp rule at each step.
using LineRoutine = void (*)(int x1, int y1, int x2, int y2);
extern LineRoutine CurrentLineRoutine;

// The same shape's tool for a shape kind (rectangle 16/26, ellipse 17/27, polygon 18/28); -1 when the
// tool is not a shape tool.
int ShapeToolVariant(int tool, int shapeKind);
bool IsShapeTool(int tool);
// Tools that draw with the right button as well (the canvas shows no context menu for them).
bool IsRightButtonTool(int tool);
// Tools that paint with the current brush; the canvas shows the brush's outline under the cursor for them.
bool IsBrushPreviewTool(int tool);
// Tools that come with option windows (fill, shape, tolerance).
bool HasToolOptionWindows(int tool);

// Which option windows go with a tool.
struct ToolOptionWindows {
  bool fill = false;       // Filling options: filled shapes and the flood fill
  bool shape = false;      // Shape options: the six shape tools
  bool tolerance = false;  // Tolerance: magic wand, colour replacer, flood fill
};
ToolOptionWindows OptionWindowsOf(int tool);

// Makes the tool current (-1 keeps the current one and only derives its state again): chooses the stamp
// rule (the masked variant when the active document has a selection) and the line routine, then tells
// the user interface (option windows, cursor, palette) through the installed handler. `refreshPalette`
// asks the tool palette to refresh its buttons.
void SetCurrentTool(int tool, int refreshPalette);
// Chooses the stamp rule and the line routine of the current tool again (the masked rule while the
// active document has a selection), without telling the user interface.
void DeriveToolRules();
// The user interface's part of SetCurrentTool, called with the tool given (-1 or a number) and the
// refresh flag, after the tool state has changed.
void SetToolChangedHandler(void (*handler)(int toolGiven, int refreshPalette));

// Makes the document the one the stamp rules and brushes paint on (null for none).
class CPaintDocument;
void SetActivePaintDocument(CPaintDocument* document);

// The grid snap of a picture point: to the nearest multiple of the grid step (at least 1), then clamped
// into a picture of that size so that a point near the right or bottom edge stays inside it.
int SnapToGrid(int value, int step, int size);
