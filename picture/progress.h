// Progress callbacks that show nothing and never stop an operation.
#pragma once

#include "include/progress_ops.h"

// Range and text do nothing; every step answers 1 (go on).
extern const ProgressOps SilentProgressOps;
