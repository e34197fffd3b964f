// The block a filter plug-in runs a filter with (Ripplo_Filter_Plugin_Entry code 3): which filter with
// which values, callbacks to read the unfiltered picture and write the result, progress and a message box.
#ifndef ORVEX_INCLUDE_FILTER_REQUEST_H
#define ORVEX_INCLUDE_FILTER_REQUEST_H

#include <stddef.h>
#include <stdint.h>

#include "include/filter_plugin.h"
#include "include/progress_ops.h"

#ifdef __cplusplus
class CPicture;
extern "C" {
#else
typedef struct CPicture CPicture;
#endif

typedef struct FilterParams {
  int32_t left, top, right, bottom;  // 0, 0, picture width, picture height
  uint32_t frame;                    // 0 from this host
  int32_t parameterCount;            // slots
  int32_t optionCount;
  float* values;         // one per parameter slot and one spare
  int16_t* options;      // one per option slot and one spare
  FilterRecord* record;  // the host's copy
} FilterParams;

typedef struct FilterRun {
  uint32_t index;  // FilterRecord::index
  FilterParams* params;
  FilterRecord* record;  // its first field is the filter's name, by which the plug-in checks the index
} FilterRun;

typedef struct FilterPixelOps {
  void (*PutPixel)(int x, int y, const uint8_t* bgr);  // result picture; ignored outside it
  void (*GetPixel)(int x, int y, uint8_t* bgr);        // result picture; black outside it
  int (*MaskValue)(int x, int y);                      // mask level 0..255; only with a mask picture
  void (*SetValue)(int16_t value);                     // kept, not used by the host
  CPicture* (*GetSource)(void);                        // the picture being filtered, unchanged during the run
  CPicture* (*GetDestination)(void);                   // the result picture
} FilterPixelOps;

typedef struct FilterPictureOps {
  int (*Width)(void);  // source width
  int (*Height)(void);
  uint8_t* (*Row)(int y);  // source row y, top row 0, bytes blue, green, red
  void* unused;            // null
  CPicture* source;
  CPicture* result;
} FilterPictureOps;

// Shows the text under the caption with an OK button; answers 1. During a preview it answers 1 without
// showing anything.
typedef int (*FilterMessageBoxProc)(const char* text, const char* caption);

// What a run is for. A preview runs on a worker thread into a preview picture and must have no effect
// beyond its result picture: a filter whose work is a file writes nothing then.
enum { kFilterRunApply = 0, kFilterRunPreview = 1 };

// Threads: the host calls Ripplo_Filter_Plugin_Entry code 3 on its user-interface thread to apply a
// filter and on a preview worker thread to preview it; every callback of the request may be called from
// the thread the run was called on, and from no other. No callback of a preview opens a window.
typedef struct FilterRequest {
  FilterRun* run;
  const FilterPixelOps* pixelOps;
  const FilterPictureOps* pictureOps;
  const ProgressOps* progress;
  const FilterMessageBoxProc* messageBox;  // a one-slot table
  int32_t runKind;                          // kFilterRunApply or kFilterRunPreview
} FilterRequest;

#ifdef __cplusplus
}

static_assert(offsetof(FilterParams, frame) == 16, "FilterParams layout");
static_assert(offsetof(FilterParams, parameterCount) == 20 && offsetof(FilterParams, optionCount) == 24,
              "FilterParams layout");
static_assert(offsetof(FilterParams, values) == 32 && offsetof(FilterParams, options) == 40, "FilterParams layout");
static_assert(offsetof(FilterParams, record) == 48 && sizeof(FilterParams) == 56, "FilterParams layout");
static_assert(offsetof(FilterRun, params) == 8 && offsetof(FilterRun, record) == 16 && sizeof(FilterRun) == 24,
              "FilterRun layout");
static_assert(sizeof(FilterPixelOps) == 6 * sizeof(void*), "FilterPixelOps is six function pointers");
static_assert(offsetof(FilterPictureOps, source) == 32 && sizeof(FilterPictureOps) == 48, "FilterPictureOps layout");
static_assert(offsetof(FilterRequest, progress) == 24 && offsetof(FilterRequest, messageBox) == 32 &&
                  offsetof(FilterRequest, runKind) == 40 && sizeof(FilterRequest) == 48,
              "FilterRequest layout");
#endif

#endif
