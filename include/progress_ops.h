// Progress table handed to every long operation: readers, writers, filters and add-on commands.
// Threads: the host's table shows progress in the main window and does so only on the user-interface
// thread; called from any other thread it shows nothing and Step answers 1. The table of a filter
// preview may be called from the preview's worker thread.
#ifndef ORVEX_INCLUDE_PROGRESS_OPS_H
#define ORVEX_INCLUDE_PROGRESS_OPS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ProgressOps {
  // Called once before a loop with the range of positions that follow.
  void (*SetRange)(int first, int last);
  // Called every 10 rows or items; answers 0 to stop the operation.
  int (*Step)(int position);
  // Shows a status text; the caption is not used by the host's table.
  void (*Text)(const char* text, const char* caption);
  // Not called by the host's operations: null in the host's table, a no-op in a filter plug-in's.
  void (*Spare)(int value)
#ifdef __cplusplus
      = nullptr  // tables written with three entries leave it null
#endif
      ;
} ProgressOps;

#ifdef __cplusplus
}
static_assert(sizeof(ProgressOps) == 4 * sizeof(void*), "ProgressOps is four function pointers");
#endif

#endif
