// The buttons beside a filter dialog's preview pane, acting on the picture the pane shows.
#pragma once

class CPicture;

enum class PreviewButton { kSave, kCopy, kView, kExport };

// Theme pictures of the four buttons.
int PreviewButtonThemeKey(PreviewButton button);

// Save asks for a BMP file, Copy puts the picture on the clipboard, View shows it full screen, Export has
// the host open a copy as a new document. 1 when done, 0 for no picture or when nothing was done.
int RunPreviewButton(PreviewButton button, CPicture* picture);
