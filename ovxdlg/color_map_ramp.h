// The gradient view of the colour selector: a colour-map picker showing a two-part ramp.
#pragma once

#include "ovxdlg/color_selection.h"

class CColorMapCtrl;

// Gives the control a map (the default one first when it has none), turns the map into the ramp from
// top through middle to bottom, and repaints.
void SetColorMapRamp(CColorMapCtrl* control, ColorRef top, ColorRef middle, ColorRef bottom);
