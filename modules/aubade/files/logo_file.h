// The desktop's start-up, shut-down and stop pictures: 8-bit Windows bitmaps of 320 x 400 pixels with a
// 256-entry palette, rows stored bottom-up.
#pragma once

#include <memory>
#include <string>

#include "include/progress_ops.h"

class CPicture;

inline constexpr int kLogoWidth = 320;
inline constexpr int kLogoHeight = 400;

// Writes the picture's pixels as palette indices (the first palette entry equal to the pixel, else 0), or
// as greys (R + G + B) / 3 with a grey palette. The file is written beside the target and renamed onto it
// once complete. 1 written; 0 when the picture has no pixels or the file could not be written completely.
int WriteLogoFile(const std::string& path, const CPicture* picture, const ProgressOps* progress, bool grey);

// Reads an uncompressed 8-bit bitmap of any size within 1..32000 per side; indices at or past the colour
// table's count take colour 0. Null for a missing, damaged or other file.
std::unique_ptr<CPicture> ReadLogoFile(const std::string& path);

// Copies the top-left min(width) x min(height) pixels of the source into the destination.
void CopyPictureClipped(const CPicture& source, CPicture* destination);
