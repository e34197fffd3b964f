// The library's exports. Each dialog export runs inside the internal-error guard; the initialisation
// has none.
#include "include/addon_export.h"
#include "include/ovx_dialogs.h"
#include "ovxdlg/export_guard.h"
#include "ovxdlg/library_state.h"
#include "ovxdlg/message_box_dlg.h"
#include "vyx/system_fonts.h"
#include "vyx/theme_client.h"

OVX_EXPORT int ovxDlgInitialize(void) {
  // The second read replaces the first, as every caller's start-up expects of this library.
  ReadLibraryOptions();
  ReadLibraryOptions();
  if (!LoadThemeOrReport(kDefaultThemePath)) return 0;
  LoadSystemFonts();
  return 1;
}

OVX_EXPORT int ovxDlgMessageBox(const char* caption, const char* text, int showYes, int showOK, int showNo) {
  return GuardExport(0, [&] { return RunMessageBox(caption, text, showYes, showOK, showNo); });
}
