// Progress tables that workers may call from their own thread: each keeps the latest text, range and
// position and passes them on to its target table on the user-interface thread, at most one queued update
// at a time; their step never asks to stop (the workers' own step does that).
#pragma once

#include <functional>

#include "include/progress_ops.h"

enum RelayChannel {
  kProgramRelay = 0,  // the program's progress bar and status text (DocPorts().programProgress)
  kPreviewRelay = 1,  // the file preview's own progress bar
};

const ProgressOps* WorkerProgressRelay(RelayChannel channel);
// The table a channel passes on to, asked for on the user-interface thread at each update; the program
// channel starts with the program's progress.
void SetRelayTarget(RelayChannel channel, std::function<const ProgressOps*()> target);
