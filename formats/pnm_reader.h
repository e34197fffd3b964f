// Portable anymap files: bitmaps (PBM), graymaps (PGM) and pixmaps (PPM), in plain-text and binary forms.
#pragma once

#include <string>

#include "include/progress_ops.h"

class CByteReader;
class CPicture;

enum PnmKind { kPnmBitmap = 4, kPnmGraymap = 5, kPnmPixmap = 6 };

// Skips separators and comments ("#" to the end of the line) and collects one token into `text`, stopping
// at a separator, the end of the input or `maximum` characters (-1 for no limit); a comment inside a token
// is dropped and the token goes on after it. Answers the token's length (0 at the end of the input).
int ReadPnmToken(CByteReader& in, std::string& text, int maximum);

// Loads a file of the given kind into the picture, or with a null picture only reports size, depth and
// description. 1 when the file is of that kind; a file cut short of its samples opens with the rows it holds
// (the rest black) while its picture fits the samples' bytes (PictureFitsFile).
int ReadPnmFile(int kind, const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height,
                int* bits, char* name);

int LoadPbmFile(const char* path, CPicture* picture, ProgressOps* progress);
int LoadPgmFile(const char* path, CPicture* picture, ProgressOps* progress);
int LoadPpmFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetPnmInfo(int kind, const char* path, int* width, int* height, int* bits, char* name);
int GetPbmInfo(const char* path, int* width, int* height, int* bits, char* name);
int GetPgmInfo(const char* path, int* width, int* height, int* bits, char* name);
int GetPpmInfo(const char* path, int* width, int* height, int* bits, char* name);
