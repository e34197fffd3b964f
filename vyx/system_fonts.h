// The process-wide caption, small caption and message fonts read from the user's window metrics, the
// screen's font families, and the cursor shown for each part of a window.
#pragma once

#include <QCursor>
#include <QFont>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "theme/embedded_resource.h"

class QScrollBar;
class QWidget;

inline constexpr const char* kWindowMetricsKey = "Control Panel\\Desktop\\WindowMetrics\\";

// The fields of a stored font record.
struct LogFont {
  int height = 8;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = 1;
  int outPrecision = 0;
  int clipPrecision = 0;
  int quality = 2;
  int pitchAndFamily = 0;
  std::string faceName = "Ms Sans Serif";
  bool heightInPoints = true;  // the built-in default is the classic 8-point face
};

// The record a value gives: the wide form (28 bytes of fields, then a UTF-16 face name) or the 16-bit
// form (fields in 18 bytes, then the face name). Missing values give the default record, bold except
// for SmCaptionFont.
LogFont ReadSystemFontNT(const char* valueName);
LogFont ReadSystemFont95(const char* valueName);
QFont FontFromLogFont(const LogFont& record);
std::unique_ptr<QFont> CreateSystemFontNT(const char* valueName);
std::unique_ptr<QFont> CreateSystemFont95(const char* valueName);

// (Re)creates the three fonts of the table from the wide form of the values.
void LoadSystemFonts();
// The fonts of the table; the built-in default until LoadSystemFonts ran.
const QFont& CaptionFont();
const QFont& SmallCaptionFont();
const QFont& MessageFont();

// Every font family of the screen, enumerated once.
const std::vector<QString>& GetScreenFontNames(int* count);

// The cursor picture of that id in a table of embedded resources, made once and kept; none when the table
// has no such cursor or no GUI runs.
std::optional<QCursor> EmbeddedCursor(std::span<const EmbeddedResource> table, int id);
// Program cursors by resource id: 136 colour pick, 189 magnifier, 191 open hand, 203 dropper, 206 turning
// arrows, 292 pointing hand, 301 "no" sign, 302 closed hand. The arrow for an unknown id or when no GUI runs.
QCursor VyxCursor(int id);

inline constexpr int kMagnifierCursor = 189;
inline constexpr int kOpenHandCursor = 191;
inline constexpr int kPointingHandCursor = 292;
inline constexpr int kNoEntryCursor = 301;
inline constexpr int kClosedHandCursor = 302;
inline constexpr int kDropperCursor = 203;
inline constexpr int kTurnCursor = 206;
inline constexpr int kColorPickCursor = 136;

inline constexpr int kMouseMoveMessage = 0x0200;
inline constexpr int kButtonDownMessage = 0x0201;
// The cursor id for a hit-test code and the mouse message that asked (0: the cursor is only being
// refreshed); 0 when the caller keeps its default.
int ChooseHitTestCursor(QWidget* window, int hit, int message, QPoint globalCursor);
// The cursor over a scroll bar for the mouse message that asked: the pointing hand over its arrow boxes,
// else the open hand while the mouse moves and the closed hand when a button goes down.
int ScrollBarCursor(const QScrollBar* bar, QPoint globalCursor, int message);
// Chooses and sets the window's cursor for a hit-test code and the mouse message that asked (0: the
// cursor is only being refreshed); 1 when a cursor was set, 0 when the caller keeps its default.
int SetHitTestCursor(QWidget* window, int hit, int message, QPoint globalCursor);
