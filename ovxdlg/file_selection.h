// The file selector's decisions, without a window: what a confirmation yields in open and save mode, and
// what Enter in the name field does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ovxdlg/file_type_list.h"

// Open mode. The selected files (full paths, in list order) when there are any; else the typed name,
// taken as it is when it is an absolute path, else joined with the current folder. Nothing (the
// selector stays open) when no file is selected and the name field is empty, or when a path does not fit
// a caller's path buffer.
std::optional<std::vector<std::string>> ConfirmOpen(const std::vector<std::string>& selected, const std::string& name,
                                                    const std::string& folder);

// Save mode: the typed name (joined with the folder unless it is an absolute path), completed by the type's extension or the default
// extension when it has none. Nothing when the name is empty or the path does not fit a caller's buffer.
std::optional<std::string> ConfirmSave(const std::string& name, const FileTypeList& types, int typeIndex,
                                       const std::string& defaultExtension, const std::string& folder);

// Enter in the name field: confirm, or filter the list by the typed pattern in the folder it names.
struct EnterAction {
  bool confirm = false;
  std::string folder;   // the folder to show, when not confirming
  std::string pattern;  // the list's new pattern set, when not confirming
};
EnterAction NameFieldEnter(const std::string& name, const std::string& folder, bool openMode);

// Whether a path names a file that opens for reading.
bool IsReadableFile(const std::string& path);
