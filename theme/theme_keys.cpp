/*
 * Spells out the theme's key list as inclusive ranges with gaps, built on the first call and
 * shared by reference afterwards.
 */
#include "theme/theme_keys.h"

#include <initializer_list>

namespace {

void AppendRange(std::vector<ThemeKey>& keys, int first, int last, int kind, std::initializer_list<int> absent) {
  for (int key = first; key <= last; ++key) {
    bool skipped = false;
    for (int missing : absent) skipped = skipped || missing == key;
    if (!skipped) keys.push_back({key, kind});
  }
}

std::vector<ThemeKey> BuildKeys() {
  std::vector<ThemeKey> keys;
  // This range has to come first: its 2050 becomes the front entry, which CThemeTable::Find
  // returns for absent keys such as 2089.
  AppendRange(keys, 2050, 2245, kThemeKindBitmap, {2089});
  AppendRange(keys, 100, 100, kThemeKindBitmap, {});
  AppendRange(keys, 1000, 1099, kThemeKindTarga, {1006, 1029, 1030, 1031, 1034, 1075});
  AppendRange(keys, 2000, 2043, kThemeKindTarga, {});
  AppendRange(keys, 20000, 20003, kThemeKindIcon, {});
  AppendRange(keys, 3000, 3014, kThemeKindTarga, {});
  return keys;
}

}  // namespace

const std::vector<ThemeKey>& ThemeKeys() {
  static const std::vector<ThemeKey> keys = BuildKeys();
  return keys;
}
