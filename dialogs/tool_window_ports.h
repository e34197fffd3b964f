// What the tool windows need of the program around them beyond the dialogs' services: the program's
// colour pair and the status area's brush preview. The main program installs them; tests install their
// own. A port left empty does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

// Blue, green, red.
using ToolColor = std::array<uint8_t, 3>;

struct ToolWindowPorts {
  // The program's foreground and background colours, and their replacement.
  std::function<ToolColor()> foreground;
  std::function<ToolColor()> background;
  std::function<void(const ToolColor& foreground, const ToolColor& background)> setColors;
  // The paint brush was reshaped (the status area's brush preview follows it).
  std::function<void()> brushShapeChanged;
};
ToolWindowPorts& ToolPorts();

ToolColor ProgramForeground();  // white without a port
ToolColor ProgramBackground();  // black without a port
