// The companion image runtime that the universal module's bridge drives with text commands: the entry
// points the bridge binds, and the bitmap calls that stand in for the system's bitmap objects (a loaded
// picture is answered as a bitmap handle, read and deleted through these).
#ifndef ORVEX_INCLUDE_WINDEV_RUNTIME_H
#define ORVEX_INCLUDE_WINDEV_RUNTIME_H

#include <stdint.h>

#include "include/progress_ops.h"

#ifdef __cplusplus
extern "C" {
#endif

// The answer buffer a command fills: the bridge keeps 206 characters and the terminating zero.
enum { kWdAnswerSize = 207 };

// Opens the runtime instance; 1 when ready.
typedef int (*WDInitInstanceProc)(void);
// Runs one command text; writes its answer (cut to answerSize - 1 bytes, always ended by a zero) and
// answers 1 when the command was accepted, 0 when it was refused.
typedef int (*WDCALLCProc)(const char* command, char* answer, uint32_t answerSize);
// Closes the instance: every variable is cleared and every bitmap freed.
typedef void (*FinInstanceProc)(void);
// Bound with the others but not called by the bridge: a long text for the runtime's own display, and the
// sharing query (0: the instance is not shared).
typedef int (*AffTexteLongCProc)(const char* text);
typedef int (*WSIPPARTAGEProc)(void);

// A bitmap of 24-bit pixels, blue, green, red, rows from the bottom, each `stride` bytes; `alpha` is null
// for an opaque bitmap, else one byte a pixel (255 opaque), rows from the top, `width` bytes each. Only
// the top `heldRows` rows hold decoded pixels (a file that ended early); the rows below are black.
typedef struct WDBitmap {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t heldRows;
  const uint8_t* bits;
  const uint8_t* alpha;
} WDBitmap;
// 1 and the bitmap's description for a live handle, else 0.
typedef int (*WDGetBitmapProc)(intptr_t handle, WDBitmap* bitmap);
// Frees the bitmap; 1 when the handle was live.
typedef int (*WDDeleteBitmapProc)(intptr_t handle);
// Hands the bitmap's pixels over without a copy: a block to be freed with free, of 40 bytes of room for a
// header and then the bitmap's rows (`bits` pointed 40 bytes into it). The bitmap keeps its description and
// alpha until it is deleted, but no longer its bits. Null when the handle is not live or its pixels were
// handed over already.
typedef uint8_t* (*WDTakeBitmapPixelsProc)(intptr_t handle);
// The progress table the next loads report to (null for none): GRELT_LOAD of a TIFF file calls its Step
// between bands of rows with the rows done, and when Step answers 0 stops, giving a 0 handle.
typedef void (*WDSetProgressProc)(ProgressOps* progress);

#ifdef __cplusplus
}
static_assert(sizeof(WDBitmap) == 32, "WDBitmap layout");
#endif

#endif
