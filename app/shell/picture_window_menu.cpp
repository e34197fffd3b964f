/*
 * Joins the picture window's menu bar from popups cut out of other menu tables and the tables held
 * here. PopupOf finds a popup by its title and returns it, nested popups included, as a view of
 * the source table. BuildPictureWindowMenu copies the pieces in bar order, slipping the print
 * entries into File and the full-screen entry into View; PictureWindowMenu does this once and
 * keeps the result.
 */
#include "app/shell/picture_window_menu.h"

#include <string_view>
#include <vector>

#include "app/shell/commands.h"
#include "app/shell/main_menu.h"
#include "app/shell/sprite_menus.h"
#include "docview/picture_command_ids.h"

namespace {

const MenuTemplateItem kEdit[] = {
    {0, "&Edit", kMenuPopup},
    {kCmdEditUndo, "&Undo\tCtrl+Z", 0},
    {kCmdEditRedo, "Redo\tCtrl+Y", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdEditCut, "Cu&t\tCtrl+X", 0},
    {kCmdEditCopy, "&Copy\tCtrl+C", 0},
    {kCmdEditCopyAsSprite, "Copy as sprite", 0},
    {kCmdPaste, "&Paste\tCtrl+V", 0},
    {kCmdPasteAsNew, "Paste &as new image", 0},
    {kCmdEditDelete, "&Delete\tDel", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdImageInformation, "&Image information...", 0},
    {kCmdEditHistogram, "&Histogram...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdEmptyClipboard, "&Empty Clipboard", 0},
    {0, nullptr, kMenuEnd},
};

const MenuTemplateItem kImage[] = {
    {0, "&Image", kMenuPopup},
    {kCmdFlipVertical, "Flip &Vertical", 0},
    {kCmdFlipHorizontal, "Flip &Horizontal", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdRotateDialog, "&Rotate...", 0},
    {kCmdRotate90, "&Rotate 90\u00B0", 0},
    {kCmdRotateMinus90, "&Rotate -90\u00B0", 0},
    {kCmdRotate180, "&Rotate 180\u00B0", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdResize, "Re&sire", 0},
    {kCmdCanvas, "Canvas", 0},
    {0, nullptr, kMenuEnd},
};

const MenuTemplateItem kColors[] = {
    {0, "&Colors", kMenuPopup},
    {kCmdGrayScale, "&Gray Scale", 0},
    {kCmdNegative, "&Negative", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdColorsAdjust, "&Adjust...", 0},
    {kCmdCountColors, "&Count Colors", 0},
    {kCmdChangeColorDepth, "Change Color &Depth", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdPaletteEditor, "&Editor", 0},
    {0, nullptr, kMenuEnd},
};

// The picture view prints: its File menu adds Print and Print Preview after Save.
const MenuTemplateItem kFileAdditions[] = {
    {kCmdPrint, "&Print...\tCtrl+P", 0},
    {kCmdPrintPreview, "Print Pre&view", 0},
};

// Like kFileAdditions, this table has no popup entry and no kMenuEnd, because it is copied into
// the middle of a popup that has its own.
const MenuTemplateItem kViewAdditions[] = {
    {0, nullptr, kMenuSeparator},
    {kCmdFullScreenView, "&Full Screen Preview", 0},
};

std::span<const MenuTemplateItem> MainPopup(std::string_view title) { return PopupOf(MainMenu(), title); }

std::vector<MenuTemplateItem> BuildPictureWindowMenu() {
  std::vector<MenuTemplateItem> items;
  const auto add = [&items](std::span<const MenuTemplateItem> popup) { items.insert(items.end(), popup.begin(), popup.end()); };
  const std::span<const MenuTemplateItem> file = MainPopup("&File");
  for (const MenuTemplateItem& item : file) {
    items.push_back(item);
    if (item.id == kCmdFileSave) add(kFileAdditions);
  }
  add(PictureEditMenu());
  // The main View menu with the full-screen preview before its end.
  const std::span<const MenuTemplateItem> view = MainPopup("&View");
  // For an empty view, size() - 1 would wrap round and back() would have no entry to return.
  if (!view.empty()) {
    add(view.first(view.size() - 1));
    add(kViewAdditions);
    items.push_back(view.back());
  }
  add(PopupOf(SelectionSpriteMenus(), "&Select"));
  add(PictureImageMenu());
  add(PictureColorsMenu());
  add(PopupOf(SelectionSpriteMenus(), "S&prite"));
  add(PopupOf(SelectionSpriteMenus(), "Compositio&n"));
  add(MainPopup("&Help"));
  return items;
}

}  // namespace

std::span<const MenuTemplateItem> PopupOf(std::span<const MenuTemplateItem> menu, std::string_view title) {
  for (size_t at = 0; at < menu.size(); ++at) {
    // The title has to match in full, ampersand included. The null test comes before the
    // comparison, which needs a real text.
    if (!(menu[at].flags & kMenuPopup) || menu[at].text == nullptr || title != menu[at].text) continue;
    int depth = 0;
    for (size_t end = at; end < menu.size(); ++end) {
      if (menu[end].flags & kMenuPopup) ++depth;
      // Nested popups raise the depth and their ends lower it again: for popup, item, popup, item,
      // end, end it runs 1, 1, 2, 2, 1, 0, so six entries are returned. A popup without its
      // closing entry is not returned.
      if ((menu[end].flags & kMenuEnd) && --depth == 0) return menu.subspan(at, end - at + 1);
    }
  }
  return {};
}

std::span<const MenuTemplateItem> PictureEditMenu() { return kEdit; }
std::span<const MenuTemplateItem> PictureImageMenu() { return kImage; }
std::span<const MenuTemplateItem> PictureColorsMenu() { return kColors; }

std::span<const MenuTemplateItem> PictureWindowMenu() {
  // Static, because the returned span points into this vector and has to stay valid after the
  // call.
  static const std::vector<MenuTemplateItem> menu = BuildPictureWindowMenu();
  return menu;
}
