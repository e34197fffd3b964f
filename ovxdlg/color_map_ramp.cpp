/*
 * Draws the ramp into the control's own map, which must exist before FillGradientRamp dereferences
 * it.
 */
#include "ovxdlg/color_map_ramp.h"

#include "vyx/color_map_ctrl.h"

void SetColorMapRamp(CColorMapCtrl* control, ColorRef top, ColorRef middle, ColorRef bottom) {
  if (control->Map() == nullptr) control->RebuildMap();
  FillGradientRamp(control->Map(), top, middle, bottom);
  control->update();
}
