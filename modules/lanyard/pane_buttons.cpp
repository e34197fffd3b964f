/*
 * Carries out one pane button's action on a picture through the host's dialogs, the clipboard or
 * the current host call. Nothing is reported back to the caller.
 */
#include "modules/lanyard/pane_buttons.h"

#include <string>

#include "include/host_call.h"
#include "include/host_service.h"
#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "picture/bmp_writer.h"
#include "picture/clipboard_transfer.h"
#include "picture/picture.h"

void RunPaneAction(int action, CPicture* picture) {
  if (picture == nullptr) return;
  switch (action) {
    case kPaneSave: {
      char** paths = ovxDlgOpenFileDialog("", "bmp", "Save to disk", "Windows Bitmap (*.bmp)|*.bmp||", 0, nullptr,
                                          nullptr, nullptr);
      // No chosen path means no write and no message; only a failed write is reported.
      if (paths != nullptr && paths[0] != nullptr && WriteBmpFile(paths[0], picture, nullptr) != 1) {
        const std::string text = std::string("Cannot save file \"") + paths[0] + "\".";
        ovxDlgMessageBox(nullptr, text.c_str(), 0, 1, 0);
      }
      break;
    }
    case kPaneCopy: SetClipboardPicture(picture); break;
    case kPaneExport:
      // Works only during a host call that offers services; otherwise the button does nothing.
      if (CurrentHostCall != nullptr && CurrentHostCall->services != nullptr)
        CurrentHostCall->services(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(picture));
      break;
    // Takes kPaneView and every other number.
    default: ovxDlgFullScreen(picture); break;
  }
}
