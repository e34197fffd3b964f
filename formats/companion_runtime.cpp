/*
 * Forwards each call through one of two file-local pointers, which start out null. Each is tested
 * on its own, so with just one installed the other call answers 0.
 */
#include "formats/companion_runtime.h"

namespace {

CompanionLoadFn bridgeLoad = nullptr;
CompanionInfoFn bridgeInfo = nullptr;

}  // namespace

void SetCompanionRuntime(CompanionLoadFn load, CompanionInfoFn info) {
  bridgeLoad = load;
  bridgeInfo = info;
}

int LoadWithCompanionRuntime(const char* path, CPicture* picture, ProgressOps* progress) {
  return bridgeLoad != nullptr ? bridgeLoad(path, picture, progress) : 0;
}

int GetCompanionRuntimeInfo(const char* path, char* name, int* width, int* height, int* bits) {
  return bridgeInfo != nullptr ? bridgeInfo(path, name, width, height, bits) : 0;
}
