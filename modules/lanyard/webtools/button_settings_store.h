// The button settings in the module settings: section "ButtonsFactory" and one sub-section per side.
#pragma once

#include "modules/lanyard/webtools/button_settings.h"

void ReadButtonSide(int side, ButtonSide* record);
void WriteButtonSide(int side, const ButtonSide* record);
// The stored settings with the side defaults; the name is not touched.
void ReadButtonSettings(ButtonSettings* settings);
void WriteButtonSettings(const ButtonSettings* settings);
