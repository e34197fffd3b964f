// The record a brush library exports as `ovxBrushHeaderBloc`: the module header's layout, with the
// library's brush table in place of the command table.
#ifndef ORVEX_INCLUDE_BRUSH_HEADER_H
#define ORVEX_INCLUDE_BRUSH_HEADER_H

#include <stddef.h>
#include <stdint.h>

#include "include/brush_message.h"
#include "include/module_header.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BrushHeader {
  uint32_t first;
  const char* name;  // unique among the loaded libraries; registry sub-key under BrushLib
  uint32_t word1;
  uint32_t word2;
  const char* kind;   // kind text, copied by nobody
  int (*init)(void);  // the library is refused unless it answers 1
  void (*exit)(void);  // called at process exit, before the library is freed
  const BrushEntry* entries;  // ends with an entry whose name is null
} BrushHeader;

#ifdef __cplusplus
}

static_assert(sizeof(BrushHeader) == sizeof(ModuleHeader), "BrushHeader has the module header's layout");
static_assert(offsetof(BrushHeader, name) == offsetof(ModuleHeader, name), "BrushHeader layout");
static_assert(offsetof(BrushHeader, kind) == offsetof(ModuleHeader, description), "BrushHeader layout");
static_assert(offsetof(BrushHeader, init) == offsetof(ModuleHeader, init), "BrushHeader layout");
static_assert(offsetof(BrushHeader, exit) == offsetof(ModuleHeader, exit), "BrushHeader layout");
static_assert(offsetof(BrushHeader, entries) == offsetof(ModuleHeader, commands), "BrushHeader layout");
#endif

#endif
