// Files, folders and paths as the whole suite uses them. Paths are POSIX paths with '/' between
// components; nothing here changes the process's current folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "folder/name", or "folder" + "name" when the folder already ends with '/'; an empty folder gives the
// name alone, an empty name the folder alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// 1 when the path names a file (not a folder) that opens for reading, else 0.
int FileExists(const std::string& path);
// Whether the path names a regular file, readable or not.
bool IsExistingFile(const std::string& path);
// 0 when both are empty; otherwise FileExists of the joined path.
int FileExistsIn(std::string_view folder, std::string_view name);
// 1 when the path names a folder the process may enter, else 0.
int FolderExists(const std::string& path);

// Creates folder/name and every missing parent, from the root down. 1 when the last folder was made or
// the path is the root "/" alone; 0 when it already existed or cannot be made.
int CreateFolderPath(std::string_view folder, std::string_view name);

// When folder/name exists, makes it writable for its owner and removes it. 0 when removed, -1 when it
// is missing or cannot be removed (as remove() answers).
int DeleteFileForced(std::string_view folder, std::string_view name);

// Copies a file. Unless failIfExists is set, an existing target is first deleted as DeleteFileForced
// does; with it set, an existing target is kept. 1 when the file was copied or, with failIfExists, the
// target exists; otherwise the user is told "Cannot copy file ... To ..." in a message box titled "Error"
// and the result is 0. The target is left alone when the source cannot be read or is the target itself.
int CopyFileChecked(std::string_view sourceFolder, std::string_view sourceName, std::string_view targetFolder,
                    std::string_view targetName, bool failIfExists);

// The size of a file in bytes; 0 when it cannot be opened.
std::int64_t GetFileLength(const std::string& path);

// The files of a folder whose names match the pattern (without regard to case; "*.*" for all), leaving
// out folders, hidden names (starting with '.') and anything that is not a regular file; sorted without
// regard to case. ListFolderFiles gives full paths (folder joined with each name), ListFolderFileNames
// the bare names. Empty when nothing matches.
std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view pattern);
std::vector<std::string> ListFolderFileNames(const std::string& folder, std::string_view pattern);

// The text after the last '/', or the whole path.
std::string FindFileName(std::string_view path);
// The text after the last '.', or the whole text when it holds none.
std::string FindFileExtension(std::string_view path);
// Names the add-on modules use for the same two helpers.
inline constexpr auto& GetFileNamePart = FindFileName;
inline constexpr auto& GetFileExtension = FindFileExtension;
// Cuts the text at its last '.'; a text without one is unchanged.
void RemoveExtension(std::string& fileName);
// Cuts a path at the last '.' of its file-name part, so that a dot in a folder name is never taken for the
// start of an extension; a name without one is unchanged.
void RemoveNameExtension(std::string& path);

// The path up to and including its last '/' (without that '/' when `trim` is set); empty when it holds
// none.
std::string ExtractFolder(std::string_view path, bool trim);
// The n-th folder component (from 0) of the path after one leading '/'; the last component counts too.
// Nothing when there are fewer components.
std::optional<std::string> ExtractPathComponent(std::string_view path, int n);

// Either output may be null. The system folder of the suite (the user's data folder, which stands in for
// the Windows folder) and the current folder; returns 1.
int GetWindowsAndCurrentFolder(std::string* windowsFolder, std::string* currentFolder);
