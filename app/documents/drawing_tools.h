// The drawing tools in the main program: the tool palette window, the colour and command ports of the
// tools and the palette, the option windows that go with the current tool, and the brush libraries
// loaded at start-up.
#pragma once

// Installs everything before the application starts.
void InstallDrawingTools();
// Shows the option windows of the current tool (show 1) or hides them; nothing when the tool did not
// change since the last call, unless forced.
void ShowToolOptionWindows(int show, int force);
