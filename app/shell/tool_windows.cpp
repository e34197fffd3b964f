/*
 * Creates the floating tool windows, places them and keeps their positions in the settings.
 * Builders must be registered before CreateToolWindows runs, since an id without one is skipped.
 * Each window takes its stored place or, without one, the anchor in its table row, and is then
 * registered for snapping. SaveToolWindowPositions writes the places back as text that
 * ParseWindowPos reads at the next creation. The show, hide and query functions accept ids whose
 * window does not exist.
 */
#include "app/shell/tool_windows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <cstdio>

#include "picture/settings.h"
#include "vyx/float_panel.h"
#include "vyx/vyx_window.h"

// RowOf indexes this table by the id's number, so the rows must stand in the order of the enum.
// The last two columns, the anchor and the shown flag, apply only when no position is stored; the
// text is the settings value name.
const std::array<ToolWindowRow, kToolWindowCount> kToolWindowRows = {{
    {ToolWindowId::kPalette, "Palette", 170, 8, true},
    {ToolWindowId::kTool, "Tool", 132, 2, true},
    {ToolWindowId::kCompositionTools, "CompositionTools", 298, 7, false},
    {ToolWindowId::kBrush, "Brush", 185, 4, false},
    {ToolWindowId::kGrill, "Grill", 215, 2, false},
    {ToolWindowId::kInfo, "Info", 197, 4, false},
    {ToolWindowId::kFill, "Fill", 216, 2, false},
    {ToolWindowId::kTolerance, "Tolerance", 330, 4, false},
    {ToolWindowId::kShape, "Shape", 334, 4, false},
}};

namespace {

// The static inside the function is built at first use, so a builder can be registered even during
// static initialisation.
std::array<ToolWindowBuilder, kToolWindowCount>& Builders() {
  static std::array<ToolWindowBuilder, kToolWindowCount> builders;
  return builders;
}

// QPointer turns null when its window is destroyed, so lookups never return a dangling pointer.
std::array<QPointer<CVyxWindow>, kToolWindowCount>& Windows() {
  static std::array<QPointer<CVyxWindow>, kToolWindowCount> windows;
  return windows;
}

const ToolWindowRow& RowOf(ToolWindowId id) { return kToolWindowRows[static_cast<size_t>(id)]; }

QRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// Anchors count row by row from the top left: 0 is the top left, 4 the centre, 8 the bottom right.
// Anchor 7 gives column 7 % 3 = 1 and row 7 / 3 = 2, the middle of the bottom edge. Numbers out of
// range mean the centre.
QPoint AnchorPosition(int anchor, QSize screen, QSize window) {
  const int columns[3] = {0, (screen.width() - window.width()) / 2, screen.width() - window.width()};
  const int rows[3] = {0, (screen.height() - window.height()) / 2, screen.height() - window.height()};
  if (anchor < 0 || anchor > 8) anchor = 4;
  return {columns[anchor % 3], rows[anchor / 3]};
}

std::optional<WindowPos> ParseWindowPos(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int fields[3] = {0, 0, 0};
  // Fields that cannot be read stay 0, so "10 20" gives a hidden window at 10, 20, and text
  // without numbers gives a hidden one at 0, 0.
  std::sscanf(text.c_str(), "%d %d %d", &fields[0], &fields[1], &fields[2]);
  return WindowPos{fields[0], fields[1], fields[2] != 0};
}

std::string FormatWindowPos(const WindowPos& pos) {
  return std::to_string(pos.left) + " " + std::to_string(pos.top) + " " + (pos.shown ? "1" : "0");
}

QPoint ClampToScreen(QPoint position, QRect screen, QSize window) {
  // QRect's right is the last pixel inside, hence the + 1. On a screen 1920 wide, a 200-wide
  // window stored at x 2000 moves to 1720, while one at 1900 stays, partly outside. Positions
  // beyond the left or top edge are not changed.
  if (position.x() >= screen.right() + 1) position.setX(screen.right() + 1 - window.width());
  if (position.y() >= screen.bottom() + 1) position.setY(screen.bottom() + 1 - window.height());
  return position;
}

WindowPos PlaceToolWindow(const ToolWindowRow& row, const std::string& stored, QRect screen, QSize window) {
  WindowPos pos;
  if (std::optional<WindowPos> saved = ParseWindowPos(stored)) {
    pos = *saved;
  } else {
    // Anchors are relative to the screen, but stored positions are global, so the screen's origin
    // is added only here.
    const QPoint anchored = screen.topLeft() + AnchorPosition(row.anchor, screen.size(), window);
    pos = {anchored.x(), anchored.y(), row.shown};
  }
  const QPoint clamped = ClampToScreen({pos.left, pos.top}, screen, window);
  pos.left = clamped.x();
  pos.top = clamped.y();
  return pos;
}

void RegisterToolWindowBuilder(ToolWindowId id, ToolWindowBuilder builder) {
  Builders()[static_cast<size_t>(id)] = std::move(builder);
}

void CreateToolWindows(QWidget* mainFrame) {
  const QRect screen = ScreenRect();
  for (const ToolWindowRow& row : kToolWindowRows) {
    const ToolWindowBuilder& builder = Builders()[static_cast<size_t>(row.id)];
    if (!builder) continue;
    CVyxWindow* window = builder(mainFrame);
    if (window == nullptr) continue;
    Windows()[static_cast<size_t>(row.id)] = window;
    // A Vyx window lays itself out (and centres itself) the first time it shows: let it do that now,
    // unshown, so that its real size is known and the stored place is not overridden later.
    window->EnsureCreated();
    const std::string stored = ReadSettingString(kWindowsPosSection, row.value, "");
    const WindowPos pos = PlaceToolWindow(row, stored, screen, window->frameGeometry().size());
    window->move(pos.left, pos.top);
    if (pos.shown) window->show();
    RegisterSnapWindow(window, nullptr);
    window->EnableSnapping(1);
  }
  // The null window registers the screen's own edges as a snap target; this rectangle's right and
  // bottom lie one past the last pixel.
  const WinRect screenRect{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
  RegisterSnapWindow(nullptr, &screenRect);
}

void SaveToolWindowPositions() {
  static constexpr ToolWindowId kSaveOrder[] = {ToolWindowId::kPalette, ToolWindowId::kTool, ToolWindowId::kBrush,
                                                ToolWindowId::kGrill,   ToolWindowId::kInfo, ToolWindowId::kFill,
                                                ToolWindowId::kTolerance, ToolWindowId::kShape,
                                                ToolWindowId::kCompositionTools};
  for (ToolWindowId id : kSaveOrder) {
    const CVyxWindow* window = GetToolWindow(id);
    // A window that was not created or is already gone keeps its earlier stored text, so saving
    // must come before the windows are destroyed.
    if (window == nullptr) continue;
    // The frame's corner is stored because move also places the frame; using the client area would
    // shift the window at each restart.
    const QPoint place = window->frameGeometry().topLeft();
    WriteSettingString(kWindowsPosSection, RowOf(id).value, FormatWindowPos({place.x(), place.y(), window->isVisible()}));
  }
}

CVyxWindow* GetToolWindow(ToolWindowId id) { return Windows()[static_cast<size_t>(id)].data(); }

bool IsToolWindowVisible(ToolWindowId id) {
  const CVyxWindow* window = GetToolWindow(id);
  return window != nullptr && window->isVisible();
}

void ShowToolWindow(ToolWindowId id, bool show) {
  if (CVyxWindow* window = GetToolWindow(id)) window->setVisible(show);
}

void ToggleToolWindow(ToolWindowId id) { ShowToolWindow(id, !IsToolWindowVisible(id)); }

// Clears the pointers without deleting the windows; afterwards lookups give null and saving writes
// nothing.
void ForgetToolWindows() {
  for (QPointer<CVyxWindow>& window : Windows()) window = nullptr;
}
