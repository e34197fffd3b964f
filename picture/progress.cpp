/*
 * Fills the shared callback table with stubs that let an operation run on.
 */
#include "picture/progress.h"

namespace {

void SilentRange(int, int) {}
int SilentStep(int) { return 1; }
void SilentText(const char*, const char*) {}

}  // namespace

const ProgressOps SilentProgressOps = {SilentRange, SilentStep, SilentText};
