// What the picture dialogs' buttons need of the program around them: the About box, help pages, the
// full-screen view, the clipboard and a picture opened as a new document. The main program installs
// them; one left empty does nothing.
#pragma once

#include <functional>
#include <span>

class CPicture;
class CVyxWindow;

struct DialogServices {
  std::function<void()> about;
  std::function<void(const char* helpFile, int topic, const char* page)> showHelp;
  std::function<void(CPicture* picture)> viewFullScreen;
  std::function<void(CPicture* picture)> copyPicture;
  std::function<void(CPicture* picture)> openAsDocument;
};
DialogServices& TheDialogServices();

// The four buttons of a preview pane, by their control ids: Save (as a BMP file), Copy, View (full
// screen) and Export as new picture; an id of 0 means the pane has no such button.
struct PicturePaneButtons {
  int save = 0;
  int copy = 0;
  int view = 0;
  int exportAsNew = 0;
};

// The help page a dialog's Help buttons open.
struct DialogHelp {
  const char* helpFile;
  int topic;
  const char* page;
};

// Gives the glyph buttons of a dialog their theme pictures: the pane's four (Save 1067, Copy 1009,
// View 1080, Export 1094), and Help (1027) and About (1002) by their ids.
void SetPictureButtonKeys(CVyxWindow& dialog, const PicturePaneButtons& pane, std::span<const int> help, int about);
// Runs the pane button `id` on the picture; false when the id is none of the pane's.
bool RunPaneButton(const PicturePaneButtons& pane, int id, CPicture* picture);
// Opens the dialog's help page.
void ShowDialogHelp(const DialogHelp& help);
void ShowAboutBox();
