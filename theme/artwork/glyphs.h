// The suite's own artwork: every picture of the theme and the program's cursors, drawn with QPainter.
#pragma once

#include <QImage>

// The glyph a picture key shows, drawn in ink on a transparent square of `size` pixels; a key that no
// window uses gets the neutral glyph.
QImage DrawKeyGlyph(int baseKey, int size);
// The face texture tiled over every window (theme picture 100).
QImage DrawFaceTexture();
// A 32 x 32 application or document icon.
QImage DrawIconPicture(int key);
// A 32 x 32 cursor picture and its hot spot.
QImage DrawCursorPicture(int id, int* hotX, int* hotY);

// Tool-button faces of a bitmap triplet: normal, pressed (latched) and disabled.
enum class ButtonState { kNormal, kPressed, kDisabled };
QImage DrawToolButton(int baseKey, ButtonState state);
// A Targa glyph as such (normal) or faded to grey (the disabled twin at key + 1).
QImage DrawCommandGlyph(int baseKey, bool disabled, int size);
