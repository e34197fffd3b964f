// The program side of the composition tools window and of the document's selection, sprite and
// composition commands: the window's builder and host, the document ports they read (background
// colour, tool-window refresh) and the commands by menu id.
#pragma once

#include <QPoint>

class CCompositionToolsDlg;

// The picture window's first menu at a screen point: the context menu of the tool windows.
void ShowPictureMenu(QPoint screen);

// Before the main frame is created.
void InstallCompositionTools();
// The window, once the main frame built it; null before.
CCompositionToolsDlg* CompositionToolsWindow();
