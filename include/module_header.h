// The record an extension module exports as `ovxHeaderBloc`, and its table of commands.
#ifndef ORVEX_INCLUDE_MODULE_HEADER_H
#define ORVEX_INCLUDE_MODULE_HEADER_H

#include <stddef.h>
#include <stdint.h>

#include "include/host_call.h"

#ifdef __cplusplus
extern "C" {
#endif

// Command kinds (`kind`); 4 and 6 are made only by the host.
enum {
  kCommandLoader = 1,
  kCommandSaver = 2,
  kCommandFilter = 3,  // filter or tool applied to the active picture
  kCommandProgram = 4,  // companion program
  kCommandGenerator = 5,
  kCommandPluginFilter = 6  // filter of a filter plug-in
};

typedef int (*ModuleEntryProc)(HostCall* call);

// One command; the table ends with an entry whose text is null.
typedef struct ModuleCommand {
  const char* text;  // menu and explorer text
  uint32_t kind;
  ModuleEntryProc entry;  // 1 done, 0 not done, -1 cancelled
  uint32_t param;         // handed back in HostCall::param
} ModuleCommand;

typedef struct ModuleHeader {
  uint32_t first;    // copied, not read
  const char* name;  // registry sub-key and explorer label
  uint32_t word1;    // copied with the header, not read by the host
  uint32_t word2;
  const char* description;
  int (*init)(void);  // called at every load; the result is not used
  void (*exit)(void);  // called before the library is freed
  const ModuleCommand* commands;
} ModuleHeader;

#ifdef __cplusplus
}

static_assert(offsetof(ModuleCommand, kind) == 8, "ModuleCommand layout");
static_assert(offsetof(ModuleCommand, entry) == 16, "ModuleCommand layout");
static_assert(offsetof(ModuleCommand, param) == 24 && sizeof(ModuleCommand) == 32, "ModuleCommand layout");
static_assert(offsetof(ModuleHeader, name) == 8, "ModuleHeader layout");
static_assert(offsetof(ModuleHeader, word1) == 16 && offsetof(ModuleHeader, word2) == 20, "ModuleHeader layout");
static_assert(offsetof(ModuleHeader, description) == 24, "ModuleHeader layout");
static_assert(offsetof(ModuleHeader, init) == 32 && offsetof(ModuleHeader, exit) == 40, "ModuleHeader layout");
static_assert(offsetof(ModuleHeader, commands) == 48 && sizeof(ModuleHeader) == 56, "ModuleHeader layout");
#endif

#endif
