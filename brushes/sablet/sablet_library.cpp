// The library's exported record and its start and end.
#include <cstdlib>
#include <ctime>

#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_settings.h"
#include "brushes/sablet/distortion_brushes.h"
#include "brushes/sablet/distortion_options_dlg.h"
#include "brushes/sablet/preview_pattern.h"
#include "brushes/sablet/sablet_brush_table.h"
#include "brushes/sablet/sablet_procedures.h"
#include "brushes/sablet/tonal_brushes.h"
#include "include/addon_export.h"
#include "include/brush_header.h"
#include "picture/options.h"
#include "vyx/shared_dialogs.h"
#include "vyx/system_fonts.h"
#include "vyx/theme_client.h"

namespace {

// The library's copy of the host options.
OptionsRecord& LibraryOptions() {
  // Built on the first call and kept until the program ends, so later calls return the same record
  // that SabletLibraryInit filled.
  static OptionsRecord options;
  return options;
}

// Stops with 0 as soon as the theme or the shared dialogs fail, before the pattern and distortion
// settings are read; 1 means every step ran.
int SabletLibraryInit() {
  CPicture::SetDefaultCreatorText(kBrushLibraryName);
  SetOptionsDeliverable(16, false);
  LoadOptions(LibraryOptions());
  if (!LoadThemeOrReport()) return 0;
  LoadSystemFonts();
  if (InitializeSharedDialogs() != 1) return 0;
  Pattern().Read();
  Distortion().Read();
  // Seeds the std::rand sequence that the displace, dust and noise effects draw from.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return 1;
}

// The mask is freed after EndStroke, so a stroke still open is ended while its mask exists.
void SabletLibraryExit() {
  CloseDistortionOptions();
  Pattern().Write();
  Distortion().Write();
  BrushEngine().EndStroke();
  BrushEngine().mask.Free();
  Theme().Free();
}

}  // namespace

OVX_EXPORT const BrushHeader ovxBrushHeaderBloc = {
    0, kBrushLibraryName, 1, 0, "Orvex Ky Brushed Library", SabletLibraryInit, SabletLibraryExit, kLibraryBrushes,
};
