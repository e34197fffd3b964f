// The four buttons under the web module's picture panes.
#pragma once

class CPicture;

enum PaneAction { kPaneSave, kPaneCopy, kPaneExport, kPaneView };

// Theme pictures of the pane buttons, in the order save, copy, export, view.
inline constexpr int kPaneGlyphs[4] = {1067, 1009, 1094, 1080};

// Save asks for a BMP file and writes the picture, Copy puts it on the clipboard, Export opens it in the host
// as a new picture, View shows it full screen.
void RunPaneAction(int action, CPicture* picture);
