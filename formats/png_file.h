// PNG row of the format table and the PNG encoders the savers and the web tools call, through the codec
// library's PNG decoder and encoder.
#pragma once

#include "include/progress_ops.h"

class CPicture;
class CStream;

// 1 when the file begins with the PNG signature.
int IsPngFile(const char* path);
int LoadPngFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetPngInfo(const char* path, int* width, int* height, int* bits, char* name);

// Whether the PNG stream, from its position on (which is kept), holds image data that can fill the picture its
// header claims, or falls short of it with a picture no larger than a cut file of that data may make; true
// for a header the decoder refuses anyway.
bool PngDataCanFillPicture(CStream& stream);
// Decodes the open stream into the picture. A cancel (EGraphicsAbort) is passed on to the caller.
int DecodePng(CStream& stream, CPicture* picture, ProgressOps* progress);
// Encodes a rectangle of the picture (left = -1: all of it) at level 0 to 3 (other values: 2). 0 on any
// failure: conversion, encoding or a write error of the stream. With keepAlpha, a picture's alpha plane
// that is not wholly opaque is written as the file's transparency (tRNS for a palette, else an alpha
// channel).
int EncodePng(CStream& stream, CPicture* picture, ProgressOps* progress, int force24, int level, int left, int top,
              int right, int bottom, int keepAlpha = 0);
// Writes the file through a temporary file beside it, so a failed save leaves the previous file as it was.
int SavePngFile(const char* path, CPicture* picture, ProgressOps* progress, int force24, int level, int left,
                int top, int right, int bottom, int keepAlpha = 0);
// Encodes the whole picture in memory and reports the encoded length.
int EncodePngToMemory(CPicture* picture, ProgressOps* progress, int force24, int level, int* size,
                      int keepAlpha = 0);
