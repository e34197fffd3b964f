// The library's exported record and its start and end.
#include <cstdlib>
#include <ctime>

#include "brushes/emberly/emberly_brush_table.h"
#include "brushes/emberly/emberly_procedures.h"
#include "brushes/emberly/fire_brushes.h"
#include "brushes/frame/brush_settings.h"
#include "include/addon_export.h"
#include "include/brush_header.h"
#include "picture/picture.h"

namespace {

// Seeds std::rand from the clock in whole seconds, so runs begun in different seconds get
// different sequences. It reports success unconditionally.
int EmberlyLibraryInit() {
  CPicture::SetDefaultCreatorText(kBrushLibraryName);
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return 1;
}

// Releases the stamps that FlameBrushProc has built on settings changes.
void EmberlyLibraryExit() { FreeFireStamps(); }


}  // namespace

OVX_EXPORT const BrushHeader ovxBrushHeaderBloc = {
    0, kBrushLibraryName, 1, 0, "Orvex Ky Brushed Library", EmberlyLibraryInit, EmberlyLibraryExit, kLibraryBrushes,
};
