// The full-screen picture view of the dialogs library: the Vyx viewer on the library's patterned
// background, with page keys that scroll the picture instead of closing the view.
#pragma once

#include <QBrush>

#include "vyx/full_screen_dlg.h"

class CPicture;

// The 8 x 8 pattern behind a picture smaller than the screen.
QBrush FullScreenBackground();

class COvxFullScreenDlg : public CFullScreenDlg {
 public:
  explicit COvxFullScreenDlg(CPicture* picture);

 protected:
  // Page Up/Down and Home/End jump to the picture's ends, the arrows move a page; any other key closes.
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the picture (or nothing) until a key other than a scrolling one or a click.
void RunFullScreen(CPicture* picture);
