// Lines of a filter pass (rows, columns or any other set of disjoint pixels) shared among threads, with the
// host's steps on the calling thread at exactly the positions a single thread would ask them.
#pragma once

#include <cstddef>
#include <functional>

#include "include/progress_ops.h"

// The lines first, first + stride, ... below end. `progress->Step` is asked before the line at every
// position p with p % stepEvery == stepPhase (stepEvery 0 or no progress: never). `pixelsPerLine` sizes the
// work; 0 keeps every line on the calling thread, for passes whose lines read what other lines write.
// Lines that cross the rows (`crossRows`: columns, diagonals) lie a few bytes apart in every row: shared
// among threads they go in bands wide enough that two threads seldom write one cache line, the calling
// thread then asking only the steps that begin its bands.
struct LineWalk {
  long long first = 0;
  long long end = 0;
  long long stride = 1;
  int stepEvery = 10;
  int stepPhase = 0;
  size_t pixelsPerLine = 0;
  const ProgressOps* progress = nullptr;
  bool crossRows = false;
};

// Runs `line(position)` once for every line of the walk; false when a step answered 0, each thread then
// ending the band it is in. `stoppedAt`, when given, receives the position of the step that stopped.
bool ForEachLine(const LineWalk& walk, const std::function<void(int position)>& line, int* stoppedAt = nullptr);
