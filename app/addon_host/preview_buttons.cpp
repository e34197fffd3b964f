/*
 * Checks for a missing picture, then hands it to the clipboard code or to the installed document
 * host.
 */
#include "app/addon_host/preview_buttons.h"

#include "app/addon_host/host_services.h"
#include "picture/clipboard_transfer.h"

int CopyPictureToClipboard(const CPicture* picture) {
  return picture != nullptr ? SetClipboardPicture(picture) : 0;
}

int OpenPictureAsDocument(CPicture* picture) {
  if (picture == nullptr || DocumentHost() == nullptr) return 0;
  return DocumentHost()->OpenPictureAsDocument(picture);
}
