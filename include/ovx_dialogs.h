// The exports of the shared dialogs library (libovxdlg.so): message box, file, colour and directory
// selectors and the full-screen picture view, used by the main program and every add-on.
#ifndef ORVEX_INCLUDE_OVX_DIALOGS_H
#define ORVEX_INCLUDE_OVX_DIALOGS_H

#include <stdint.h>

#include "include/path_buffer.h"

#ifdef __cplusplus
class CPicture;
extern "C" {
#else
typedef struct CPicture CPicture;
#endif

// Colours as 0x00BBGGRR, red in the low byte.
typedef uint32_t OvxColorRef;

// File selector events: 0 set up and showing (path null), 1 closing (path null, at most once), 2 the
// selection changed (path: the first selected file). `window` is the selector's QWidget. The result is
// not used.
typedef int (*FileSelectorHook)(int32_t event, void* window, const char* path);

enum { kFileSelectorOpen = 1, kFileSelectorMultiple = 2 };

// Threads: every export shows a window and runs on the program's user-interface thread only; called from
// any other thread it shows nothing and answers at once as after an internal error (ovxDlgMessageBox 0, or
// -1 for a question, the selectors null or 0, the colour selector 0).

// Loads the theme library and the fonts; 1 ready, 0 when the theme library could not be loaded (the user
// has been told).
int ovxDlgInitialize(void);

// Start path: a folder ending in '/' with an optional file name. The filter is pairs "description|pattern|"
// ended by one more '|'. Answers a null-terminated array of full paths that the library owns and keeps
// until its next confirmed selection; null when cancelled. Each path is shorter than kOvxPathBufferSize.
char** ovxDlgOpenFileDialog(const char* path, const char* defaultExtension, const char* title, const char* filter,
                            int32_t flags, const int32_t* values, int32_t* out, FileSelectorHook hook);

// The chosen colour after OK, the given one after Cancel, 0 after an internal error.
OvxColorRef ovxDlgOpenColorDialog(OvxColorRef color, const char* title);

// `path` holds kOvxPathBufferSize bytes: the folder to select first, the chosen folder (ending in '/') on
// OK. 1 when chosen, else 0 with the buffer unchanged.
int ovxDlgSelectDirectory(const char* message, char* path);

// Caption null: "Orvex Ky - Message". 1 for Yes or OK, 0 for No, -1 for the close box; 0 after an internal
// error.
int ovxDlgMessageBox(const char* caption, const char* text, int showYes, int showOK, int showNo);

// Shows the picture (or nothing) alone on the whole screen until a key or a click.
void ovxDlgFullScreen(CPicture* picture);

#ifdef __cplusplus
}
#endif

#endif
