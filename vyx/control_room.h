// Where the controls of a Vyx window stand: right of the side band and inside the raised content frame,
// with a margin; the room a window makes when its template puts them elsewhere; and the faults a user
// would see in a laid-out window. All of it works from the controls' id and frame-kind properties, so an
// add-on's window, whose classes the caller cannot see, is judged the same way.
#pragma once

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

#include "vyx/win_rect.h"

class QWidget;

// Clear pixels between the content frame and the nearest control: on the left, where the side band is,
// and on the right and bottom edges; at the top a control only keeps off the frame.
inline constexpr int kSideMargin = 6;
inline constexpr int kEdgeMargin = 2;

// The area the controls of a window of the client size stand in.
WinRect ControlArea(QSize client, bool toolWindow);

// How far a window's controls move right and down and how much wider and taller the window grows so
// that every control lies in its control area and the side band holds the title, `titleWidth` wide; for
// the title the window grows no taller than `tallest` (the screen's height).
struct ControlRoom {
  int shift = 0;
  int down = 0;
  int wider = 0;
  int taller = 0;
};
ControlRoom RoomForControls(const std::vector<QRect>& controls, QSize client, bool toolWindow, int titleWidth,
                            int tallest);

// How wide the window's title is drawn in its caption font; how wide the caption band's title rectangle
// is (left of the caption buttons), where both bands draw the title cut; how wide a title the side band
// holds whole: the title's width when the rectangle holds it, else 0, since a longer title is cut in
// both bands and the window does not grow for it; and how long the part of the side band below the
// caption band is, where the title turned a quarter turn shows.
int CaptionTitleWidth(const QWidget* window);
int CaptionTitleRoom(const QWidget* window);
int SideTitleWidth(const QWidget* window);
int SideTitleLength(QSize client, bool toolWindow);

// The controls a window's template made (its direct children with a control id), without or with only
// its caption buttons.
std::vector<QWidget*> TemplateControls(const QWidget* window, bool captionButtons);

// Whether the window is laid out as a tool window (the smaller caption).
bool HasToolCaption(const QWidget* window);

// What a user would see as broken in a shown window: a visible control outside the control area, a
// caption button off the caption band, two caption buttons closer than the caption bar's two pixels,
// two framed buttons that overlap, a control painted over a group frame's line, a separator through a
// control, a side band too short for the title, a text wider than the room its control gives it in the
// font it draws with (a label's, a check box's, a radio's, a button's, a group title, a list's chosen
// item), which shows cut. Each fault names the control ids. Empty when there is none.
std::vector<std::string> LayoutFaults(const QWidget* window);
