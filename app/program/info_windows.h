// Plugs the information windows into the program: Picture, Sprite and Composition Information from the
// documents' commands, the undo buffers from the drawing-tool palette, Preferences from the File menu,
// File Properties from the explorer bar's item and the Cornucopia window from the picture brush.
#pragma once

// Fills the ports and registers the commands; called once before start-up runs.
void InstallInfoWindows();
