// The library's exports. Each dialog export runs inside the internal-error guard; the initialisation
// has none.
#include "include/addon_export.h"
#include "include/ovx_dialogs.h"
#include "ovxdlg/color_selector_dlg.h"
#include "ovxdlg/directory_selector_dlg.h"
#include "ovxdlg/export_guard.h"
#include "ovxdlg/file_selector_dlg.h"
#include "ovxdlg/full_screen_view.h"
#include "ovxdlg/library_state.h"
#include "ovxdlg/message_box_dlg.h"
#include "vyx/help_opener.h"
#include "vyx/system_fonts.h"
#include "vyx/theme_client.h"

// Answers 1 once everything is loaded. When the theme fails to load it answers 0 at once, and
// neither the help settings nor the fonts are read.
OVX_EXPORT int ovxDlgInitialize(void) {
  // The second read replaces the first, as every caller's start-up expects of this library.
  ReadLibraryOptions();
  ReadLibraryOptions();
  if (!LoadThemeOrReport(kDefaultThemePath)) return 0;
  LoadHelpSettings();
  LoadSystemFonts();
  return 1;
}

OVX_EXPORT int ovxDlgMessageBox(const char* caption, const char* text, int showYes, int showOK, int showNo) {
  // The failure value is worked out before the guard runs, so a call from another thread gets it
  // too: -1 with Yes and No both shown, otherwise 0.
  return GuardExport(MessageBoxFailure(showYes, showNo),
                     [&] { return RunMessageBox(caption, text, showYes, showOK, showNo); });
}

OVX_EXPORT char** ovxDlgOpenFileDialog(const char* path, const char* defaultExtension, const char* title,
                                       const char* filter, int32_t flags, const int32_t* values, int32_t* out,
                                       FileSelectorHook hook) {
  // The result type is spelled out because a bare nullptr would be deduced as std::nullptr_t,
  // which cannot carry the char** of the body.
  return GuardExport<char**>(nullptr, [&] {
    ReadLibraryOptions();
    CFileSelectorDlg dialog;
    return dialog.Run(path, defaultExtension, title, filter, flags, values, out, hook);
  });
}

OVX_EXPORT OvxColorRef ovxDlgOpenColorDialog(OvxColorRef color, const char* title) {
  return GuardExport<OvxColorRef>(0, [&] {
    // Read on each call, so a changed setting decides between the two choosers without another
    // ovxDlgInitialize. The guard's failure value of 0 is also the value of black.
    ReadLibraryOptions();
    if (Library().options.UseWindowsColorsSelectors != 0) return ChooseDesktopColor(color);
    return RunColorSelector(color, title);
  });
}

OVX_EXPORT int ovxDlgSelectDirectory(const char* message, char* path) {
  // A failure answers 0, the same as a cancelled choice.
  return GuardExport(0, [&] { return RunDirectorySelector(message, path); });
}

OVX_EXPORT void ovxDlgFullScreen(CPicture* picture) {
  // GuardExport has to return a value, so the body gives a 0 that nobody reads.
  GuardExport(0, [&] {
    RunFullScreen(picture);
    return 0;
  });
}
