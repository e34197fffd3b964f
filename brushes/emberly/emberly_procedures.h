// The procedure of the fire brushes and the library's name.
#pragma once

#include "include/brush_message.h"

int FlameBrushProc(BrushMessage* message);
