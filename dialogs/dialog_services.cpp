/*
 * Connects the buttons of the picture dialogs to callbacks held in one shared DialogServices
 * object. Each callback is tested before it is called, so one left empty makes its button do
 * nothing. A dialog gives its glyph buttons their keys once the controls exist, then offers each
 * command to RunPaneButton and handles the id itself when that returns false. Saving is the
 * exception: it calls SavePictureAsBmp directly.
 */
#include "dialogs/dialog_services.h"

#include "vyx/picture_bitmap.h"
#include "vyx/push_buttons.h"
#include "vyx/vyx_window.h"

DialogServices& TheDialogServices() {
  static DialogServices services;
  return services;
}

namespace {

void SetKey(CVyxWindow& dialog, int id, int key) {
  if (id == 0) return;
  if (auto* button = dynamic_cast<CVyxSysButton*>(dialog.GetDlgItem(id))) button->SetThemeKey(key);
}

}  // namespace

void SetPictureButtonKeys(CVyxWindow& dialog, const PicturePaneButtons& pane, std::span<const int> help, int about) {
  SetKey(dialog, pane.save, 1067);
  SetKey(dialog, pane.copy, 1009);
  SetKey(dialog, pane.view, 1080);
  SetKey(dialog, pane.exportAsNew, 1094);
  for (int id : help) SetKey(dialog, id, 1027);
  SetKey(dialog, about, 1002);
}

bool RunPaneButton(const PicturePaneButtons& pane, int id, CPicture* picture) {
  // A pane stores 0 for a button it lacks, so an id of 0 would otherwise match that empty slot.
  if (id == 0) return false;
  const DialogServices& services = TheDialogServices();
  if (id == pane.save) {
    SavePictureAsBmp(picture);
  } else if (id == pane.copy) {
    if (services.copyPicture) services.copyPicture(picture);
  } else if (id == pane.view) {
    // An empty pane has nothing to show on the whole screen.
    if (picture != nullptr && picture->HasPixels() && services.viewFullScreen) services.viewFullScreen(picture);
  } else if (id == pane.exportAsNew) {
    if (services.openAsDocument) services.openAsDocument(picture);
  } else {
    return false;
  }
  // The id counts as handled even if its callback is empty or the pane has no picture.
  return true;
}

void ShowDialogHelp(const DialogHelp& help) {
  if (TheDialogServices().showHelp) TheDialogServices().showHelp(help.helpFile, help.topic, help.page);
}

void ShowAboutBox() {
  if (TheDialogServices().about) TheDialogServices().about();
}
