// Worker-thread priorities, given as the system priority levels the suite's settings use
// (idle -15, lowest -2, below normal -1, normal 0, above normal 1, highest 2, time critical 15).
#pragma once

namespace platform {

inline constexpr int kPriorityIdle = -15;
inline constexpr int kPriorityLowest = -2;
inline constexpr int kPriorityBelowNormal = -1;
inline constexpr int kPriorityNormal = 0;
inline constexpr int kPriorityAboveNormal = 1;
inline constexpr int kPriorityHighest = 2;
inline constexpr int kPriorityTimeCritical = 15;

// The nice value that stands for a priority level.
int NiceValueForPriority(int priority);
// Applies the priority to the calling thread; a level the system refuses is ignored.
void SetCurrentThreadPriority(int priority);

}  // namespace platform
