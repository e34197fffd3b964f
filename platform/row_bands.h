// Row-parallel work: an operation whose rows can be computed independently hands its rows out in bands to
// the calling thread and to helper threads. Progress and stopping stay with the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Threads a split operation may use, the calling thread included: the processors this process may use
// (UsableProcessorCount) unless set.
int RowBandThreads();
// Sets the thread count for split operations (1 = the calling thread alone; 0 = the usable processors).
void SetRowBandThreads(int threads);
// The threads RunRowBands gives a job of that size: RowBandThreads, fewer for a job of few bands or
// pixels, 1 inside a band.
int RowBandThreadsFor(int rows, int bandRows, size_t pixelsPerRow);

// Runs `band(first, end)` for the bands of `bandRows` rows that cover rows 0..rows-1, each band exactly once,
// bands of one thread in increasing order. Small jobs (`rows` x `pixelsPerRow` below a few hundred thousand
// pixels), jobs started inside a band and jobs whose rows must not be shared (`pixelsPerRow` 0) run on the
// calling thread alone.
//
// `step(rowsDone)` is called on the calling thread only: first with 0 before any band, then before each
// further band it takes with the rows finished so far, and while it waits for the helper threads. When it answers false no band is started any more, each
// thread ends the band it is in, and RunRowBands answers false once every thread has stopped. An exception
// thrown by a band stops the others the same way and is thrown on to the caller.
bool RunRowBands(int rows, int bandRows, size_t pixelsPerRow, const std::function<void(int first, int end)>& band,
                 const std::function<bool(int rowsDone)>& step = {});

}  // namespace platform
