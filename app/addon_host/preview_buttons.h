// The buttons of every preview pane, on the picture the pane shows. Each answers 1 when done, 0 when
// nothing was done (no picture, cancelled, or failed).
#pragma once

#include "vyx/picture_bitmap.h"  // SavePictureAsBmp

class CPicture;

int CopyPictureToClipboard(const CPicture* picture);
// Opens a copy of the picture as a new untitled document.
int OpenPictureAsDocument(CPicture* picture);
