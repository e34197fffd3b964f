// The message the picture dialogs show when a picture cannot be allocated.
#pragma once

#include <optional>
#include <string>

#include "picture/picture_memory.h"

inline constexpr const char* kOutOfMemoryText = "Not enough memory to create the picture.";
// The out-of-memory message, naming the size of the picture refused for want of memory when there is one
// (and the memory the machine had, when the check refused it); the plain message when even that memory is
// refused.
std::string OutOfMemoryText(const std::optional<RefusedPicture>& refused);
// Shows the out-of-memory message through the suite's message box.
void ShowOutOfMemory(const std::optional<RefusedPicture>& refused = std::nullopt);
