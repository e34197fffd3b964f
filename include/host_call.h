// The record every extension-module command is called with: the host fills it, the module reads its code
// and fills the parts it answers. Results: 1 done, 0 not done or failed, -1 cancelled.
// Threads: the host calls every command on its user-interface thread. The record's services and progress
// table work on that thread only (include/host_service.h, include/progress_ops.h); a module's own worker
// thread never calls them, nor the shared dialogs (include/ovx_dialogs.h).
#ifndef ORVEX_INCLUDE_HOST_CALL_H
#define ORVEX_INCLUDE_HOST_CALL_H

#include <stddef.h>
#include <stdint.h>

#include "include/host_service.h"
#include "include/progress_ops.h"

#ifdef __cplusplus
class CPicture;
extern "C" {
#else
typedef struct CPicture CPicture;
#endif

// Message codes (`code`).
enum {
  kCallRead = 10,           // loader: read the probed file; generator: render
  kCallReadAlias = 11,      // answered by modules like 10, never sent by the host
  kCallSave = 12,           // saver: options dialog, then write
  kCallProbe = 13,          // loader: recognise the file; generator: settings dialog
  kCallFilterText = 14,     // file-dialog filter text into textOut; empty for a generator
  kCallApply = 15,          // filter or tool: apply with the options of 24
  kCallReadQuiet = 16,      // as 10, without user interface
  kCallProbeQuiet = 17,     // as 13, without user interface
  kCallSaverQuery1 = 22,    // never sent by the host; savers answer 1
  kCallSaverQuery2 = 23,    // never sent by the host; savers answer 1
  kCallOptions = 24         // filter or tool: options dialog, 1 goes on
};

// Size of the two output buffers of HostCallStrings, terminating zero included.
enum { kHostCallTextSize = 512 };

typedef struct PictureDesc {
  uint32_t width;
  uint32_t height;
  uint32_t bits;  // bits per pixel
  uint16_t hasAlpha;
  uint16_t reserved;  // always 0
} PictureDesc;

typedef struct HostCallStrings {
  char* path;     // the file to read or write (host-owned); a saver may set it
  char* nameOut;  // host-owned kHostCallTextSize-byte buffer: format or picture name
  char* textOut;  // host-owned kHostCallTextSize-byte buffer: file-dialog filter text
} HostCallStrings;

typedef struct HostCall {
  uint32_t versionMajor;    // 1
  uint32_t versionMinor;    // 2
  const char* releaseText;  // the host's name and release
  int32_t code;
  uint32_t param;  // the command's parameter
  HostServiceProc services;
  CPicture* picture;  // read into, written, rendered or filtered; null when the code needs none
  const ProgressOps* progress;
  PictureDesc* desc;
  HostCallStrings* strings;
} HostCall;

#ifdef __cplusplus
}

static_assert(sizeof(PictureDesc) == 16 && offsetof(PictureDesc, hasAlpha) == 12, "PictureDesc layout");
static_assert(offsetof(HostCallStrings, textOut) == 16 && sizeof(HostCallStrings) == 24, "HostCallStrings layout");
static_assert(offsetof(HostCall, releaseText) == 8, "HostCall layout");
static_assert(offsetof(HostCall, code) == 16 && offsetof(HostCall, param) == 20, "HostCall layout");
static_assert(offsetof(HostCall, services) == 24, "HostCall layout");
static_assert(offsetof(HostCall, picture) == 32, "HostCall layout");
static_assert(offsetof(HostCall, progress) == 40, "HostCall layout");
static_assert(offsetof(HostCall, desc) == 48, "HostCall layout");
static_assert(offsetof(HostCall, strings) == 56, "HostCall layout");
static_assert(sizeof(HostCall) == 64, "HostCall layout");
#endif

#endif
