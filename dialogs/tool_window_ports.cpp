#include "dialogs/tool_window_ports.h"

#include "vyx/picture_bitmap.h"

ToolWindowPorts& ToolPorts() {
  static ToolWindowPorts ports;
  return ports;
}

int ShowToolHelp(const char* helpFile, int topic, const char* page) {
  return ToolPorts().showHelp ? ToolPorts().showHelp(helpFile, topic, page) : 0;
}

void ShowToolAbout() {
  if (ToolPorts().showAbout) ToolPorts().showAbout();
}

ToolColor ProgramForeground() { return ToolPorts().foreground ? ToolPorts().foreground() : ToolColor{255, 255, 255}; }

ToolColor ProgramBackground() { return ToolPorts().background ? ToolPorts().background() : ToolColor{0, 0, 0}; }

int RunPreviewAction(PreviewAction action, CPicture* picture) {
  if (picture == nullptr) return 0;
  const ToolWindowPorts& ports = ToolPorts();
  switch (action) {
    case PreviewAction::kSave: return SavePictureAsBmp(picture);
    case PreviewAction::kCopy: return ports.copyPicture ? ports.copyPicture(picture) : 0;
    case PreviewAction::kView: return ports.viewFullScreen ? ports.viewFullScreen(picture) : 0;
    case PreviewAction::kExport: return ports.openAsDocument ? ports.openAsDocument(picture) : 0;
  }
  return 0;
}
