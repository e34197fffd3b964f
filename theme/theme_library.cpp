// The exported entry points of the theme library. The library keeps one table and its picture cache for
// the life of the loaded library; pictures it builds carry the theme's creator text.
#include "include/theme_exports.h"
#include "theme/theme_resources.h"
#include "theme/theme_table.h"

#define THEME_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CThemeTable& Table() {
  static CThemeTable table(ThemeResources());
  return table;
}

// Pictures made inside this library say where they come from.
const bool kCreatorTextSet = [] {
  CPicture::SetDefaultCreatorText("Orvex Ky Theme");
  return true;
}();

}  // namespace

THEME_EXPORT CPicture* vyxGetPictureTheme(int key) { return Table().GetPicture(key); }

THEME_EXPORT void vyxDeletePictureTheme(int key) { Table().DeletePicture(key); }

THEME_EXPORT int vyxDeleteTheme() { return Table().DeleteFirstPicture(); }

THEME_EXPORT const void* vyxGetIconTheme(int key) { return Table().GetIcon(key); }

THEME_EXPORT const void* vyxGetCursorTheme(int key) { return Table().GetCursor(key); }
