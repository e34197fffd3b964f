// The shell drag source: hands a list of files to other programs, by drag and drop (copy, move or link)
// or through the clipboard, as file addresses.
#pragma once

#include <string>
#include <vector>

class QMimeData;
class QWidget;

// The paths as file addresses ("text/uri-list") with the paths as plain text, one a line.
QMimeData* MakeFileListData(const std::vector<std::string>& paths);
// Starts a drag of the files from the widget, or with `toClipboard` puts them on the clipboard. Nothing
// for an empty list.
void StartFileListDrag(QWidget* source, const std::vector<std::string>& paths, bool toClipboard);
void StartSingleFileDrag(QWidget* source, const std::string& path, bool toClipboard);
