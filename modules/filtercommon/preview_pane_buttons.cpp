/*
 * Maps each preview button to the number of its theme picture and carries out its action, checking
 * for pixels ahead of the choice so that an action starts only with a filled picture.
 */
#include "modules/filtercommon/preview_pane_buttons.h"

#include "include/host_service.h"
#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "picture/clipboard_transfer.h"
#include "picture/picture.h"
#include "vyx/picture_bitmap.h"

int PreviewButtonThemeKey(PreviewButton button) {
  switch (button) {
    case PreviewButton::kSave: return 1067;
    case PreviewButton::kCopy: return 1009;
    case PreviewButton::kView: return 1080;
    case PreviewButton::kExport: return 1094;
  }
  return 0;
}

int RunPreviewButton(PreviewButton button, CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  switch (button) {
    case PreviewButton::kSave: return SavePictureAsBmp(picture);
    case PreviewButton::kCopy: return SetClipboardPicture(picture);
    case PreviewButton::kView: ovxDlgFullScreen(picture); return 1;
    case PreviewButton::kExport:
      // Export uses the host call current at the moment of the click; without one, or without its
      // services, nothing is done.
      if (CurrentHostCall == nullptr || CurrentHostCall->services == nullptr) return 0;
      return CurrentHostCall->services(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(picture)) != 0 ? 1 : 0;
  }
  return 0;
}
