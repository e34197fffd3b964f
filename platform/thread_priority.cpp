#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

int NiceValueForPriority(int priority) {
  if (priority <= kPriorityIdle) return 19;
  if (priority >= kPriorityTimeCritical) return -20;
  switch (priority) {
    case kPriorityLowest: return 10;
    case kPriorityBelowNormal: return 5;
    case kPriorityAboveNormal: return -5;
    case kPriorityHighest: return -10;
    default: return 0;
  }
}

void SetCurrentThreadPriority(int priority) {
  // On Linux the nice value belongs to each thread, addressed by its thread id.
  auto threadId = static_cast<id_t>(syscall(SYS_gettid));
  (void)setpriority(PRIO_PROCESS, threadId, NiceValueForPriority(priority));
}

}  // namespace platform
