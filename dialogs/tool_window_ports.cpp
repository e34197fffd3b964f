/*
 * Keeps one set of ports for the whole program and supplies fallback colours where none is
 * installed.
 */
#include "dialogs/tool_window_ports.h"

ToolWindowPorts& ToolPorts() {
  static ToolWindowPorts ports;
  return ports;
}

ToolColor ProgramForeground() { return ToolPorts().foreground ? ToolPorts().foreground() : ToolColor{255, 255, 255}; }

ToolColor ProgramBackground() { return ToolPorts().background ? ToolPorts().background() : ToolColor{0, 0, 0}; }
