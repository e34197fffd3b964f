// The five entry points of a theme library, bound by name at run time.
//
// Pictures belong to the library: a caller copies a picture at once and then releases it with
// vyxDeletePictureTheme. Icons and cursors are owned by the library too and live until it is unloaded;
// they are a `const QIcon*` and a `const QCursor*`, null when the key has none or no GUI is running.
#ifndef ORVEX_INCLUDE_THEME_EXPORTS_H
#define ORVEX_INCLUDE_THEME_EXPORTS_H

#ifdef __cplusplus
class CPicture;
extern "C" {
#else
typedef struct CPicture CPicture;
#endif

typedef CPicture* (*VyxGetPictureThemeFn)(int key);
typedef const void* (*VyxGetCursorThemeFn)(int key);
typedef const void* (*VyxGetIconThemeFn)(int key);
typedef void (*VyxDeletePictureThemeFn)(int key);
typedef int (*VyxDeleteThemeFn)(void);

#ifdef __cplusplus
}
#endif

#endif
