// What the dialogs library keeps once per process: its copy of the options, the internal-error flag of
// its guard, and the file selector's result array.
#pragma once

#include "ovxdlg/file_results.h"
#include "picture/options.h"

struct DialogsLibraryState {
  OptionsRecord options;
  int internalError = 0;  // set the first time the guard reports an error
  FileResults fileResults;
};

DialogsLibraryState& Library();

// Reads the stored Options values into the library's record. The library's windows always play their
// opening and closing zoom, whatever the stored value says.
void ReadLibraryOptions();
