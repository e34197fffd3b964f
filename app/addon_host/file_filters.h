// The file-dialog filters built from the loader and saver commands of the module list: the open filter
// (every loader's entry, the suite's own files, an "All Supported Formats" entry first) and the save
// filter with the saver of each of its entries.
#pragma once

#include <string>
#include <vector>

class CModuleCommand;

struct FileFilters {
  std::string open;
  std::string save;
  std::vector<CModuleCommand*> savers;  // in the order of the save filter's entries
};

// Built once, the first time they are asked for after the module lists were loaded.
const FileFilters& TheFileFilters();
FileFilters BuildFileFilters();
// Drops the built filters, whose savers belong to the module list: before that list is freed.
void ForgetFileFilters();
