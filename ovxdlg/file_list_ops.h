// What the file selector asks of its file list beyond the Vyx list itself: the pattern set taken from a
// type, the selected files, and what a double-click on an entry means.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CFileListCtrl;

// The distinct patterns of a ';'-separated text become the list's pattern set (an empty text keeps the
// old set); with `refresh`, the list is listed again.
void SetListPatterns(CFileListCtrl* list, std::string_view text, bool refresh);

// The selected file entries in list order (folders and the parent entry skipped), as full paths or as
// bare names, byte for byte as the folder holds them.
std::vector<std::string> SelectedFiles(const CFileListCtrl& list, bool fullPaths);

// What the first selected entry of a double-click is: the parent entry, a folder (its path), a file.
struct DoubleClickTarget {
  enum Kind { kNothing, kParent, kFolder, kFile } kind = kNothing;
  std::string path;
};
DoubleClickTarget FirstSelectedTarget(const CFileListCtrl& list);
