// A progress table that shows nothing and never asks to stop.
#pragma once

#include "include/progress_ops.h"

extern const ProgressOps EngineSilentProgress;
