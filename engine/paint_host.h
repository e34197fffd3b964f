// What the painting engine (fills, stamps, brushes) reads from the host and its tool windows, kept as
// process-wide state that the documents, the canvas and the tool windows fill in. Everything here is used
// on the user-interface thread only.
#pragma once

#include <cstdint>

#include "engine/paint_document.h"

// The displayed foreground and background colours (blue, green, red), after the channel rules; read at the
// moment of use by the fills and the replace rules.
struct DisplayedColorPair {
  uint8_t foreground[3] = {0, 0, 0};
  uint8_t background[3] = {255, 255, 255};
};
extern DisplayedColorPair DisplayedColors;

// The option `Tolerance` of `Options`, read at start-up (0..255).
extern uint8_t Tolerance;

// The colour of the current stroke of the host's painting tools (blue, green, red), set by the canvas.
extern uint8_t PaintingColor[3];
// 1 while the left mouse button paints, 0 for the right one.
extern int LightenFlag;

// The picture document the user works on, as the painting engine sees it.
extern CPaintDocument* ActivePictureDocument;

// A stamp rule: applies the current brush centred on (x, y); copy rules read around (sx, sy).
using StampRule = void (*)(int x, int y, int sx, int sy);
// The rule of the current painting tool, chosen by the tool selection; null while none is.
extern StampRule CurrentStampRule;

// Shows the Cornucopia window, where the pattern brush's picture is chosen; the window code installs the
// handler, and until it does the request does nothing.
void ShowCornucopia(int show);
void SetShowCornucopiaHandler(void (*handler)(int show));
