/*
 * Decides what a confirmation or Enter yields from plain values: the selection, the typed name,
 * the folder and the types. Names become paths through TypedPath, and a path is measured only once
 * it is complete. An empty optional tells the dialog to stay open, without saying why.
 */
#include "ovxdlg/file_selection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ovxdlg/file_names.h"

bool IsReadableFile(const std::string& path) {
  // With an error code, a missing or unreachable path answers false instead of throwing.
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  return std::ifstream(path).is_open();
}

std::optional<std::vector<std::string>> ConfirmOpen(const std::vector<std::string>& selected, const std::string& name,
                                                    const std::string& folder) {
  std::vector<std::string> paths = selected;
  if (paths.empty()) {
    if (name.empty()) return std::nullopt;
    paths.push_back(TypedPath(folder, name));
  }
  // One path that is too long refuses the whole selection; the others are not returned without it.
  if (!std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return FitsPathBuffer(path); }))
    return std::nullopt;
  return paths;
}

std::optional<std::string> ConfirmSave(const std::string& name, const FileTypeList& types, int typeIndex,
                                       const std::string& defaultExtension, const std::string& folder) {
  if (name.empty()) return std::nullopt;
  // An index of -1, as a combo box without a choice gives, counts as no type, so the default
  // extension applies.
  const bool typed = typeIndex >= 0 && typeIndex < types.Count();
  const std::string path = TypedPath(folder, CompleteSaveName(name, typed ? &types.Pattern(typeIndex) : nullptr,
                                                               defaultExtension));
  // Measured after completion, because the added extension takes up room as well.
  if (!FitsPathBuffer(path)) return std::nullopt;
  return path;
}

EnterAction NameFieldEnter(const std::string& name, const std::string& folder, bool openMode) {
  const std::string joined = TypedPath(folder, name);
  // Comes before the wildcard test, so an existing file with '*' or '?' in its name is confirmed
  // and not taken for a pattern.
  if (IsReadableFile(joined)) return {true, {}, {}};
  // A file to be saved need not exist yet. In open mode a name that is no readable file goes on to
  // become a filter, wildcards or not.
  if (!openMode && name.find_first_of("*?") == std::string::npos) return {true, {}, {}};
  const SplitPath split = SplitStartPath(joined);
  return {false, split.folder, split.name};
}
