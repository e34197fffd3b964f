// JPEG row of the format table and the JPEG encoders the savers and the web tools call, through the codec
// library's JPEG decoder and encoder. JPEG files that are not JFIF go to the companion runtime.
#pragma once

#include "include/progress_ops.h"

class CPicture;
class CStream;

// 1 when the file begins FF D8 FF and an application marker (E0 to EF); with requireJfif the bytes 6 to 9
// must also read "JFIF".
int IsJpegFile(const char* path, int requireJfif);
int LoadJpegFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetJpegInfo(const char* path, int* width, int* height, int* bits, char* name);

int DecodeJpeg(CStream& stream, CPicture* picture, ProgressOps* progress);
// Encodes a rectangle of the picture (left = -1: all of it) as 24-bit data, quality brought into 1 to 100;
// one grey component when every pixel of the whole picture is grey. 0 on any failure or a cancel.
int EncodeJpeg(CStream& stream, CPicture* picture, ProgressOps* progress, int quality, int progressive, int left,
               int top, int right, int bottom);
// Writes the file through a temporary file beside it, so a failed save leaves the previous file as it was.
int SaveJpegFile(const char* path, CPicture* picture, ProgressOps* progress, int quality, int progressive, int left,
                 int top, int right, int bottom);
// Encodes the whole picture in memory and decodes it back into the same picture, which then shows the losses;
// reports the encoded length.
int JpegRoundTrip(CPicture* picture, ProgressOps* progress, int quality, int progressive, int* size);
