// Draws a web button into a picture: four bevelled sides between the picture's edge and an inner
// rectangle, each a plain colour or a two-colour shade blended over the picture.
#pragma once

#include "modules/lanyard/webtools/button_settings.h"

class CPicture;

// trunc(a + step x (b - a) / steps) in floating point.
int InterpolateValue(int a, int b, int step, int steps);
// Border widths in pixels for a picture of this size: left, top, right, bottom. Each is at least 0 and
// they leave an inner rectangle of at least 1 x 1.
std::array<int, 4> ButtonBorders(const ButtonSettings& settings, int width, int height);
// Draws one side; (left, top) and (right, bottom) are the corners of the inner rectangle.
void DrawButtonSide(CPicture* picture, const ButtonSide* side, int left, int top, int right, int bottom);
// Draws the button into the picture in place, first shrinking the picture into the inner rectangle when the
// settings ask for it. 0 when out of memory.
int RenderButton(CPicture* picture, const ButtonSettings* settings);
