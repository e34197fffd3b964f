/*
 * Answers the file selector's questions by walking the list's rows and judging each by the entry
 * kind that ItemValue gives.
 */
#include "ovxdlg/file_list_ops.h"

#include "ovxdlg/file_names.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/folder_listing.h"

void SetListPatterns(CFileListCtrl* list, std::string_view text, bool refresh) {
  if (!text.empty()) list->patterns = DistinctPatterns(text);
  // Independent of the text: an empty one with refresh set lists the folder again under the old
  // patterns.
  if (refresh) list->Refresh();
}

std::vector<std::string> SelectedFiles(const CFileListCtrl& list, bool fullPaths) {
  std::vector<std::string> names;
  for (int index = 0; index < list.topLevelItemCount(); ++index) {
    if (!list.topLevelItem(index)->isSelected() || list.ItemValue(index) != kEntryFile) continue;
    names.push_back(fullPaths ? list.ItemPath(index) : list.ItemName(index));
  }
  return names;
}

DoubleClickTarget FirstSelectedTarget(const CFileListCtrl& list) {
  const int index = list.GetFirstSelected();
  // Nothing selected gives kNothing with an empty path.
  if (index < 0) return {};
  switch (list.ItemValue(index)) {
    // The parent's path is worked out from the listed folder, not from the entry.
    case kEntryParent: return {DoubleClickTarget::kParent, ParentFolder(list.Folder())};
    case kEntryFolder: return {DoubleClickTarget::kFolder, list.ItemPath(index)};
    case kEntryFile: return {DoubleClickTarget::kFile, list.ItemPath(index)};
    default: return {};
  }
}
