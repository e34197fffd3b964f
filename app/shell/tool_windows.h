// The nine floating tool windows of the main window: created once with the main frame, shown and
// hidden, never destroyed while the program runs, their positions and visibility kept in the settings
// section "Windows Pos" as "left top shown".
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QWidget;
class CVyxWindow;

inline constexpr const char* kWindowsPosSection = "Windows Pos";

enum class ToolWindowId { kPalette, kTool, kCompositionTools, kBrush, kGrill, kInfo, kFill, kTolerance, kShape };
inline constexpr int kToolWindowCount = 9;

struct ToolWindowRow {
  ToolWindowId id;
  const char* value;  // the value under "Windows Pos"
  int templateId;
  int anchor;         // default place, 0..8: rows top, middle, bottom; columns left, centre, right
  bool shown;         // default visibility
};

// In creation order.
extern const std::array<ToolWindowRow, kToolWindowCount> kToolWindowRows;

// Where an anchor puts a window of size `window` on a screen of size `screen`.
QPoint AnchorPosition(int anchor, QSize screen, QSize window);

struct WindowPos {
  int left = 0;
  int top = 0;
  bool shown = false;
};
// A stored "left top shown" text; nothing for empty text. Fields that are missing read as 0.
std::optional<WindowPos> ParseWindowPos(const std::string& text);
std::string FormatWindowPos(const WindowPos& pos);
// A left or top at or beyond the screen's right or bottom edge is pulled back so that the window
// touches that edge; positions on the screen, and negative ones, stay.
QPoint ClampToScreen(QPoint position, QRect screen, QSize window);
// The place and visibility of a window: its stored value, else the anchor of its row; clamped.
WindowPos PlaceToolWindow(const ToolWindowRow& row, const std::string& stored, QRect screen, QSize window);

// Builds one tool window on its template with the main frame as parent. The window's own code (each in
// its folder) registers its builder before the main frame is created.
using ToolWindowBuilder = std::function<CVyxWindow*(QWidget* parent)>;
void RegisterToolWindowBuilder(ToolWindowId id, ToolWindowBuilder builder);

// Builds every tool window that has a builder, in table order, places it, shows it when it is to be
// shown and makes it a snapping target that snaps itself; then the screen becomes a snapping target.
void CreateToolWindows(QWidget* mainFrame);
// Writes "Windows Pos" for every tool window that exists, in the order Palette, Tool, Brush, Grill,
// Info, Fill, Tolerance, Shape, CompositionTools.
void SaveToolWindowPositions();
// The window, or null when it was not built.
CVyxWindow* GetToolWindow(ToolWindowId id);
bool IsToolWindowVisible(ToolWindowId id);
// Shows a hidden window, hides a visible one.
void ToggleToolWindow(ToolWindowId id);
void ShowToolWindow(ToolWindowId id, bool show);
// Forgets the windows (they belong to the main frame, which destroys them).
void ForgetToolWindows();
