// The table of picture file formats: one row per format with its word, long name, file-dialog filter and the
// load and info entry functions that every reader of the library provides in one fixed shape.
#pragma once

#include <cstddef>

#include "include/progress_ops.h"

class CPicture;

// Turns a file into the picture; 1 when the picture holds the file's image, else 0.
using PictureLoadFn = int (*)(const char* path, CPicture* picture, ProgressOps* progress);
// Reports a file's size, depth and description; each output may be null. 1 when the file was recognised.
using PictureInfoFn = int (*)(const char* path, int* width, int* height, int* bits, char* name);

struct FormatEntry {
  char ext[5];
  char name[256];
  char filter[256];
  PictureLoadFn load;
  PictureInfoFn info;
};

// Row index of the table; stored in module commands, so the values never change.
enum FormatId {
  kFormatBmp = 0,
  kFormatTga = 1,
  kFormatGif = 2,
  kFormatPcx = 3,
  kFormatPng = 4,
  kFormatJpg = 5,
  kFormatOvc = 6,
  kFormatOvs = 7,
  kFormatRle = 8,
  kFormatTif = 9,
  kFormatWmf = 10,
  kFormatIco = 11,
  kFormatIcw = 12,
  kFormatOs2 = 13,
  kFormatDib = 14,
  kFormatClp = 15,
  kFormatIff = 16,
  kFormatLbm = 17,
  kFormatMac = 18,
  kFormatPbm = 19,
  kFormatPgm = 20,
  kFormatPpm = 21,
  kFormatPsd = 22,
  kFormatEmf = 23,
  kFormatCut = 24,
  kFormatBad = 25,
  kFormatCount = 26
};

// The 26 rows in id order followed by one row whose fields are all empty.
extern const FormatEntry kFormatTable[kFormatCount + 1];

// Filter texts for an all-pictures file dialog.
extern const char kAllPicturesFilter[];
extern const char kSystemPicturesFilter[];
extern const char kAllFilesFilter[];

// The long name of a format word compared without regard to case; "Unknown Format" for a word not in the
// table. The text is constant.
const char* GetFormatName(const char* word);
// The row whose word equals the extension without regard to case (no dot), or null.
const FormatEntry* FindFormatByExtension(const char* extension);

// Copies a long name into an info function's name output (under 256 characters); nothing when it is null.
void StoreFormatName(char* name, const char* text);
