// The bridge to the companion image runtime: it starts the runtime once per load of the module, opens
// the procedure library file and drives it with text commands to describe and load the files the suite's
// own readers refuse (icons, TIFF layouts, the JPEG kinds the built-in decoder leaves). The runtime and its library file
// are taken only from the product's programs folder (or, for the library, an absolute path stored under
// Software\Brelix\Grelt\), never from the current folder.
#pragma once

#include <string>

#include "include/progress_ops.h"

class CPicture;

inline constexpr const char* kGreltKey = "Software\\Brelix\\Grelt\\";
inline constexpr const char* kGreltValue = "Grelt2";
inline constexpr const char* kRuntimeFileName = "wd503exe.so";
inline constexpr const char* kCompanionFileName = "grelt2.wdl";

// 1 started (or already running), 0 when the runtime or its library file is missing or refuses to start.
int StartGreltBridge();
void StopGreltBridge();
bool GreltBridgeRunning();

// The outputs may be null. 1 when the runtime recognised the file (its format name, or "Unknown Format
// (?)" for a word not in the table, goes to the name output); 0 for anything it answers "BAD" or "WMF",
// and for files that are neither TIFF nor start with a zero byte.
int GreltQueryInfo(const char* path, char* name, int* width, int* height, int* bits);
// GreltQueryInfo, then (unless acceptAny) the format must be the one of the format id's row.
int GreltProbe(const char* path, int formatId, char* name, int* width, int* height, int* bits, int acceptAny);
// Loads the file into the picture, which takes the path, the format name and the answered depth. 0 with
// the picture unchanged when it cannot, or when the first progress step asks to stop.
int GreltLoadPicture(CPicture* picture, const char* path, char* name, int* width, int* height, int* bits,
                     const ProgressOps* progress);
// The same for JPEG files (any file starting FF D8 FF); name, size and depth go to the outputs given.
int GreltJpegInfo(const char* path, char* name, int* width, int* height, int* bits);
int GreltLoadJpeg(const char* path, CPicture* picture, ProgressOps* progress, char* name, int* width, int* height,
                  int* bits);
// GreltLoadJpeg without outputs, in the shape the format library's companion hook takes.
int GreltJpegLoad(const char* path, CPicture* picture, ProgressOps* progress);
