// The message the picture dialogs show when a picture cannot be allocated.
#pragma once

inline constexpr const char* kOutOfMemoryText = "Not enough memory to create the picture.";
// Shows the out-of-memory message through the suite's message box.
void ShowOutOfMemory();
