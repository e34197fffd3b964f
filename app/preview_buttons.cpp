/*
 * Saves, copies or opens the picture of a preview pane, passing the work on to the dialog,
 * clipboard and document host. A null picture gives 0 before any of these is reached.
 */
#include "app/preview_buttons.h"

#include "app/host_services.h"
#include "picture/clipboard_transfer.h"
#include "picture/file_helpers.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/picture_bitmap.h"

int SavePictureAsBmp(const CPicture* picture) {
  if (picture == nullptr) return 0;
  const std::string folder = ReadSettingString("", kSaveFileDirValue, "");
  const std::string path = platform::Ui().ShowSaveDialog(folder, "", "Save", "BMP",
                                                         "BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||");
  if (path.empty() || !SavePictureBmp(picture, path)) return 0;
  // Reached only after a successful write, so a cancelled or failed save keeps the old folder.
  WriteSettingString("", kSaveFileDirValue, ExtractFolder(path, false));
  return 1;
}

int CopyPictureToClipboard(const CPicture* picture) {
  return picture != nullptr ? SetClipboardPicture(picture) : 0;
}

int OpenPictureAsDocument(CPicture* picture) {
  // Without a document host nothing can be opened.
  if (picture == nullptr || DocumentHost() == nullptr) return 0;
  return DocumentHost()->OpenPictureAsDocument(picture);
}
