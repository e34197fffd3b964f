// A test extension module: a loader, a saver, a filter and a generator of a tiny text picture format
// ("TESTPIC width height red green blue" in a .tst file), each recording the calls it gets. Its loader
// makes the picture it reads; a file with a red below 0 is one it describes but cannot read.
//
// Variants: TEST_MODULE_CHANGING exports a header whose command table its exit replaces by the table the
// variable ORVEX_TEST_MODULE_TABLE names ("grown", "shrunk", else the first), as a module file replaced
// by another release between two loads would; TEST_MODULE_SAVER_OWN_PATH has a saver that writes to
// "<path>.own" and hands back that path in a buffer of its own, which its exit overwrites and frees.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "picture/picture.h"
#include "testsupport/addons/call_log.h"

#ifndef TEST_MODULE_NAME
#define TEST_MODULE_NAME "Test Module"
#endif

namespace {

const std::string kName = TEST_MODULE_NAME;

struct TestPicture {
  unsigned width = 0, height = 0;
  int red = 0, green = 0, blue = 0;
};

bool ReadTestPicture(const char* path, TestPicture* out) {
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  const int fields = std::fscanf(file, "TESTPIC %u %u %d %d %d", &out->width, &out->height, &out->red,
                                 &out->green, &out->blue);
  std::fclose(file);
  return fields == 5;
}

void Log(const char* command, const HostCall* call) {
  LogAddonCall(kName + " " + command + " code=" + std::to_string(call->code) + " param=" +
               std::to_string(call->param));
}

void Fill(CPicture* picture, int red, int green, int blue) {
  for (int y = 0; y < picture->GetHeight(); ++y) {
    uint8_t* row = picture->GetRow(y);
    for (int x = 0; x < picture->GetWidth(); ++x, row += 3) {
      row[0] = static_cast<uint8_t>(blue);
      row[1] = static_cast<uint8_t>(green);
      row[2] = static_cast<uint8_t>(red);
    }
  }
}

void CopyText(char* buffer, const char* text) {
  std::strncpy(buffer, text, kHostCallTextSize - 1);
  buffer[kHostCallTextSize - 1] = '\0';
}

int Loader(HostCall* call) {
  Log("loader", call);
  TestPicture file;
  switch (call->code) {
    case kCallFilterText:
      CopyText(call->strings->textOut, "Test Picture (*.tst)|*.tst|");
      return 1;
    case kCallProbe:
    case kCallProbeQuiet:
      if (!ReadTestPicture(call->strings->path, &file)) return 0;
      call->desc->width = file.width;
      call->desc->height = file.height;
      call->desc->bits = 24;
      CopyText(call->strings->nameOut, "Test Picture");
      return 1;
    case kCallRead:
    case kCallReadAlias:
    case kCallReadQuiet:
      // A red below 0 marks a damaged file, which the probe describes and the read refuses.
      if (call->picture == nullptr || !ReadTestPicture(call->strings->path, &file) || file.red < 0) return 0;
      if (!call->picture->Create(static_cast<int>(file.width), static_cast<int>(file.height))) return 0;
      Fill(call->picture, file.red, file.green, file.blue);
      return 1;
    default:
      return 0;
  }
}

#ifdef TEST_MODULE_SAVER_OWN_PATH
std::string g_ownPath;
#endif

int Saver(HostCall* call) {
  Log("saver", call);
#ifdef TEST_MODULE_SAVER_OWN_PATH
  if (call->code == kCallSave && call->strings->path != nullptr) {
    g_ownPath = std::string(call->strings->path) + ".own";
    call->strings->path = g_ownPath.data();
  }
#endif
  switch (call->code) {
    case kCallFilterText:
      CopyText(call->strings->textOut, "Test Picture (*.tst)|*.tst|");
      return 1;
    case kCallSaverQuery1:
    case kCallSaverQuery2:
      return 1;
    case kCallSave: {
      if (call->picture == nullptr || call->strings->path == nullptr) return 0;
      std::FILE* file = std::fopen(call->strings->path, "w");
      if (file == nullptr) return 0;
      const uint8_t* pixel = call->picture->GetRow(0);
      std::fprintf(file, "TESTPIC %u %u %d %d %d\n", call->picture->GetWidth(), call->picture->GetHeight(), pixel[2],
                   pixel[1], pixel[0]);
      std::fclose(file);
      return 1;
    }
    default:
      return 0;
  }
}

// Inverts every colour byte.
int Filter(HostCall* call) {
  Log("filter", call);
  if (call->code == kCallOptions) return 1;
  if (call->code != kCallApply || call->picture == nullptr) return 0;
  CPicture* picture = call->picture;
  for (int y = 0; y < picture->GetHeight(); ++y) {
    uint8_t* row = picture->GetRow(y);
    for (int x = 0; x < picture->GetWidth() * 3; ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
  }
  return 1;
}

// Makes a 16 x 8 mid-grey picture.
int Generator(HostCall* call) {
  Log("generator", call);
  switch (call->code) {
    case kCallFilterText:
      return 1;
    case kCallProbe:
      call->desc->width = 16;
      call->desc->height = 8;
      call->desc->bits = 24;
      CopyText(call->strings->nameOut, "Test Generator");
      return 1;
    case kCallRead:
      if (call->picture == nullptr) return 0;
      Fill(call->picture, 128, 128, 128);
      return 1;
    default:
      return 0;
  }
}

int Init() {
  LogAddonCall(kName + " init");
  return 1;
}

void Exit();

const ModuleCommand kCommands[] = {
    {"Test Loader", kCommandLoader, Loader, 7},
    {"Test Saver", kCommandSaver, Saver, 8},
    {"Test Filter", kCommandFilter, Filter, 9},
    {"Test Generator", kCommandGenerator, Generator, 10},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

#ifdef TEST_MODULE_CHANGING
#define TEST_MODULE_HEADER_CONST
#else
#define TEST_MODULE_HEADER_CONST const
#endif
OVX_EXPORT TEST_MODULE_HEADER_CONST ModuleHeader ovxHeaderBloc;
TEST_MODULE_HEADER_CONST ModuleHeader ovxHeaderBloc = {
    0, TEST_MODULE_NAME, 1, 0, "A module that records its calls", Init, Exit, kCommands,
};

namespace {

#ifdef TEST_MODULE_CHANGING
const ModuleCommand kGrownCommands[] = {
    {"Test Loader", kCommandLoader, Loader, 7},
    {"Test Saver", kCommandSaver, Saver, 8},
    {"Test Filter", kCommandFilter, Filter, 9},
    {"Test Generator", kCommandGenerator, Generator, 10},
    {"Test Extra Filter", kCommandFilter, Filter, 11},
    {nullptr, 0, nullptr, 0},
};
const ModuleCommand kShrunkCommands[] = {
    {"Test Loader", kCommandLoader, Loader, 17},
    {"Test Saver", kCommandSaver, Saver, 18},
    {nullptr, 0, nullptr, 0},
};
#endif

void Exit() {
  LogAddonCall(kName + " exit");
#ifdef TEST_MODULE_CHANGING
  const char* table = std::getenv("ORVEX_TEST_MODULE_TABLE");
  const std::string next = table != nullptr ? table : "";
  ovxHeaderBloc.commands = next == "grown" ? kGrownCommands : next == "shrunk" ? kShrunkCommands : kCommands;
#endif
#ifdef TEST_MODULE_SAVER_OWN_PATH
  std::fill(g_ownPath.begin(), g_ownPath.end(), 'X');
  g_ownPath.clear();
  g_ownPath.shrink_to_fit();
#endif
}

}  // namespace
