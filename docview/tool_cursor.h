// The cursors of the drawing tools over a picture canvas.
#pragma once

#include <QCursor>

// The cursor id of a tool: the colour cursor while the option ColorCursor is on, else the plain one;
// with the brush flag and the option ShowBrush on, the painting tools take cursor 346, which leaves the
// brush preview visible. 0 for the default arrow.
int GetToolCursorId(int tool, int brushFlag);
// The cursor shown for a cursor id: the tool's own picture, made once and kept; the default arrow for 0 or an
// id without one.
QCursor ToolCursor(int cursorId);
