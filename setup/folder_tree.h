// Listing and deleting the folder trees the setup replaces (the shortcut group, the uninstall folder).
// Symbolic links are never followed: a link is listed and removed as a file, whatever it points to.
#pragma once

#include <string>
#include <vector>

// Full paths of the entries of the folder whose names match the pattern and that are neither hidden
// (a name starting with '.') nor real folders.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
// Full paths of the real sub-folders (not links to folders) whose names do not start with '.'.
std::vector<std::string> ListFolders(const std::string& folder);

// Deletes the files of folder/name (with files) and its non-hidden sub-folders depth first (with
// sub-folders), then the folder itself, which stays when anything hidden is left in it.
void DeleteFolderTree(const std::string& folder, const std::string& name, bool withSubFolders, bool withFiles);
// Removes the empty folder folder/name; false when it is not there, not empty or not a folder.
bool RemoveFolder(const std::string& folder, const std::string& name);
