// The host side of the theme library: finds it, loads it by path and binds its five entry points; and
// RenderThemePicture, which turns a theme picture into an opaque picture of a wanted size.
#pragma once

#include <QColor>

#include <string>

#include "include/theme_exports.h"
#include "platform/dynamic_library.h"

class CPicture;

inline constexpr const char* kDefaultThemePath = "%OrvexKyDir%programs\\ovxtheme.xtm";
inline constexpr const char* kThemeLoadFailedText = "Cannot Load Thematic Library.";
inline constexpr const char* kThemeLoadFailedTitle = "FATAL ERROR";

struct ThemeClient {
  platform::DynamicLibrary library;
  VyxGetPictureThemeFn getPicture = nullptr;
  VyxGetCursorThemeFn getCursor = nullptr;
  VyxGetIconThemeFn getIcon = nullptr;
  VyxDeletePictureThemeFn deletePicture = nullptr;
  VyxDeleteThemeFn deleteTheme = nullptr;

  // Takes the library's path from the product key's value ThemeFile, else from the default path (stored
  // as ThemeFile when it names an existing file), loads it and binds the five functions. 1 when bound;
  // 0 with nothing bound.
  int Load(const std::string& defaultPath);
  int IsLoaded() const { return library.IsOpen() ? 1 : 0; }
  // Unbinds and frees the library.
  void Free();
};

// The process-wide client of this deliverable.
ThemeClient& Theme();

// Loads the process-wide client; on failure tells the user "Cannot Load Thematic Library." titled
// "FATAL ERROR" (no owner window) and answers 0.
int LoadThemeOrReport(const std::string& defaultPath = kDefaultThemePath);

// Copies the theme picture of the key into `out` and releases the library's copy at once. 0 when no
// theme is bound or the key gives no picture (`out` is then left empty).
int CopyThemePicture(int key, CPicture* out);

// Makes `out` an opaque copy of the theme picture scaled to fit width x height (aspect kept, by the
// smaller factor), composed over the background colour by its alpha. An empty theme picture, or a
// fitted size of nothing, leaves `out` empty.
void RenderThemePicture(int key, CPicture* out, int width, int height, QColor background);
