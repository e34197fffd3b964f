// What the tool windows need of the program around them: help pages, the About box, the preview
// buttons' clipboard, full-screen and new-document operations, the program's colour pair and the
// status area's brush preview. The main program installs them; tests install their own. A port left empty does
// nothing and answers 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class CPicture;
class CVyxWindow;

// Blue, green, red.
using ToolColor = std::array<uint8_t, 3>;

struct ToolWindowPorts {
  std::function<int(const char* helpFile, int topic, const char* page)> showHelp;
  std::function<void()> showAbout;
  std::function<int(const CPicture* picture)> copyPicture;
  std::function<int(CPicture* picture)> viewFullScreen;
  std::function<int(CPicture* picture)> openAsDocument;
  // The program's foreground and background colours, and their replacement.
  std::function<ToolColor()> foreground;
  std::function<ToolColor()> background;
  std::function<void(const ToolColor& foreground, const ToolColor& background)> setColors;
  // The paint brush was reshaped (the status area's brush preview follows it).
  std::function<void()> brushShapeChanged;
};
ToolWindowPorts& ToolPorts();

int ShowToolHelp(const char* helpFile, int topic, const char* page);
void ShowToolAbout();
ToolColor ProgramForeground();  // white without a port
ToolColor ProgramBackground();  // black without a port

// The four buttons of a preview pane: save as BMP, copy, view full screen, open as a new picture.
enum class PreviewAction { kSave, kCopy, kView, kExport };
int RunPreviewAction(PreviewAction action, CPicture* picture);
