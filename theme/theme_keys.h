// The keys of the theme table in table order, with the kind of item each one names. The theme library
// builds its table from this list and the artwork generator draws one resource for every key of it.
#pragma once

#include <vector>

enum ThemeKind { kThemeKindIcon = 0, kThemeKindBitmap = 1, kThemeKindTarga = 2 };

struct ThemeKey {
  int key;
  int kind;
};

// 353 keys; the first (2050) answers for keys that are not in the table.
const std::vector<ThemeKey>& ThemeKeys();

// The resource id that holds a key's item: every key names its own resource, under its own number.
inline int ThemeResourceId(int key) { return key; }

// Ids of the cursor groups the library carries; one of them (2083) shares its number with a bitmap entry.
inline constexpr int kThemeCursorIds[] = {189, 191, 292, 301, 302, 303, 2083};
