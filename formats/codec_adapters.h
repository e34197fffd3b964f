// Glue between the codec classes and CPicture: the module-wide state of the running codec job, the progress
// adapter the codecs report through, and the two conversions between a CodecBitmap and a picture.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "include/progress_ops.h"

class CPicture;
class CodecBitmap;
class CStream;

// Makes the progress table the current one of the codec job (null reports nothing) and clears the job's
// cancel mark. The remembered total is the last total the adapter passed to SetRange (-1: none yet).
void SetCodecProgress(ProgressOps* progress);
// The progress table asked the running job to stop; loaders then give 0 whatever the codec kept.
bool CodecJobCancelled();
ProgressOps* CurrentCodecProgress();
void SetRememberedTotal(int total);
int RememberedTotal();

// Codec progress callback: forwards to the current progress table, setting its range again whenever the
// total changes; *cancel becomes 1 when the table asks to stop.
void CodecProgressAdapter(int position, int total, int* cancel);

// Makes a decoded bitmap the picture: a 24-bit bitmap hands its pixel block over and is left empty; the
// palette depths are expanded, and pixels of the transparent index's colour (-1: none) get alpha 0.
// `rowsWritten`, when not empty, flags (one a row, from the top) the rows a decoder wrote to; the others hold
// index 0 alone and are not read. Without a transparent index the picture is made afresh and such rows are
// written only when index 0 is not black, so that they cost nothing in the common case. 0 when the bitmap
// is empty, and when the codec's progress asks to stop (the picture is then left empty and the job cancelled).
int CodecBitmapToPicture(CPicture* picture, CodecBitmap* bitmap, int transparentIndex,
                         std::span<const uint8_t> rowsWritten = {});
// Fills the bitmap from a rectangle of the picture (left = -1: the whole picture; right and bottom exclusive),
// as palette indices when the picture has a palette depth and force24 is 0. Codec errors (a palette depth the
// bitmap cannot hold) are thrown to the caller.
int PictureToCodecBitmap(CodecBitmap* bitmap, const CPicture* picture, int force24, int left, int top, int right,
                         int bottom);

// Finishes a decode: unless the job was cancelled or the decoder stored no row, the bitmap becomes the
// picture (as by CodecBitmapToPicture), which takes the file's path and the long name of the format word. 1 done, else
// 0.
int StoreDecodedPicture(CPicture* picture, CodecBitmap& bitmap, int rowsStored, int transparentIndex,
                        const std::string& path, const char* formatWord);

// Status text of an encoding job: "Creating <kind>..." when the name is empty (a memory stream), else
// "Saving <kind> file "<name>"...".
std::string EncodingStatusText(const char* kind, const std::string& fileName);
// Encodes into a memory stream (1 MB, growing) and, when that succeeds, replaces the file at the path with
// the bytes through a temporary file beside it; a failed encoding or write leaves the old file untouched.
int SaveEncodedFile(const char* path, const std::function<int(CStream& stream)>& encode);
