#include "formats/companion_runtime.h"

// The bridge to the companion image runtime is not part of this build: the runtime does not exist on this
// platform, so the bridge counts as not enabled and both entry points answer 0 at once, before looking at
// the file.

int LoadWithCompanionRuntime(const char*, CPicture*, ProgressOps*) { return 0; }

int GetCompanionRuntimeInfo(const char*, char*, int*, int*, int*) { return 0; }
