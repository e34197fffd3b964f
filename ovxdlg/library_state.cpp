/*
 * Creates the library's state on first use and loads the stored options into it.
 */
#include "ovxdlg/library_state.h"

DialogsLibraryState& Library() {
  static DialogsLibraryState state;
  return state;
}

void ReadLibraryOptions() {
  SetOptionsDeliverable(16, false);
  LoadOptions(Library().options);
  AppliedWindowOptions.openingAnimation = 1;
}
