// The buttons of every preview pane, on the picture the pane shows. Each answers 1 when done, 0 when
// nothing was done (no picture, cancelled, or failed).
#pragma once

class CPicture;

inline constexpr const char* kSaveFileDirValue = "SaveFileDir";

// Asks for a file in the folder last used (setting SaveFileDir) and writes the picture there as a 24-bit
// BMP; the chosen folder is remembered.
int SavePictureAsBmp(const CPicture* picture);
int CopyPictureToClipboard(const CPicture* picture);
// Opens a copy of the picture as a new untitled document.
int OpenPictureAsDocument(CPicture* picture);
