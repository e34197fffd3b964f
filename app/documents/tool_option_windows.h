// The drawing tools' option windows in the main program: the Brush Options, Grid, Info, Filling options,
// Tolerance and Shape options windows built with the main frame's other tool windows, and what they need
// of the program (colours, help, About, the preview buttons, the status area's brush preview).
#pragma once

#include "docview/picture_canvas.h"

// Registers the windows' builders and fills the tool windows' ports; called once before the main frame
// is made.
void InstallToolOptionWindows();
// The text tool: runs the text window modally; its sprite floats over the active picture, or without one
// becomes a new picture of its size on the displayed background colour. 1 when a sprite was placed.
int RunTextTool();
// What lies under the pointer on a picture canvas, shown in the Info window while it is shown.
void ShowInfoReadout(const InfoReadout& readout);
