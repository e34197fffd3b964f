// Grabs of the X11 screen cropped to the active window with its frame, or to that window's client area (the
// whole screen is CaptureScreen of the UI library). The active window and its frame come from the window
// manager (_NET_ACTIVE_WINDOW, _NET_FRAME_EXTENTS).
#pragma once

#include <optional>

#include "modules/glimmet/engine/capture_area.h"

class CPicture;

// The active window's rectangle in screen pixels, corners inclusive: with its frame, or its client area.
// Nothing when there is no X11 display or the window manager names no active window.
std::optional<CaptureArea> ActiveWindowArea(bool withFrame);

// The screen cropped to the active window (with its frame) or to its client area; 1, or 0 when the
// screen capture fails or no window is active.
int CaptureForegroundWindow(CPicture* picture);
int CaptureClientArea(CPicture* picture);
