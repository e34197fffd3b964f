// What the file selector does with names and paths, without a window: the name a type change gives the
// name field, the name a save confirmation completes, the start path split into folder and name, and the
// distinct patterns of a pattern text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The extension of a type's first pattern, from its second character up to the first ';' or ','
// (".bmp" for "*.bmp;*.dib").
std::string FirstExtension(std::string_view pattern);

// The name field after the type changed to `pattern`: a name without wildcards loses its extension and
// takes the type's first one; "*.*", an empty name or a name with '*' or '?' stays as it is.
std::string NameForType(const std::string& name, std::string_view pattern);

// The save name a confirmation completes: a name without a '.' takes the type's first pattern from its
// second character, or "." and the default extension when that pattern is "*.*" or there is no type.
std::string CompleteSaveName(const std::string& name, const std::string* pattern, std::string_view defaultExtension);

// The start path in the folder part (up to and including its last separator) and the name after it; a
// stored path may use '\' as its separator.
struct SplitPath {
  std::string folder;
  std::string name;
};
SplitPath SplitStartPath(std::string_view path);

// A folder ending with '/' (one is added when missing) joined with a name.
std::string JoinFolder(const std::string& folder, const std::string& name);
// What a typed name stands for: an absolute path as it is, anything else joined to the folder shown.
std::string TypedPath(const std::string& folder, const std::string& name);
// Whether every part of the path is short enough to be a file's name on the file system.
bool NamesFitFileSystem(std::string_view path);

// The distinct patterns of a ';'-separated text, duplicates compared without regard to case.
std::vector<std::string> DistinctPatterns(std::string_view text);

// Several selected names shown in the name field: each enclosed in double quotes, one after another.
std::string QuotedNames(const std::vector<std::string>& names);

// Whether a path fits a caller's buffer of kOvxPathBufferSize bytes with its terminating zero.
bool FitsPathBuffer(std::string_view path);

// Copies a path into a caller's buffer of kOvxPathBufferSize bytes. A path that does not fit is refused
// (false, buffer untouched) rather than cut, since a cut path names another file or folder.
bool CopyPathToBuffer(const std::string& path, char* buffer);

// The folder above a folder ("/a/b/" gives "/a/"); the root stays the root.
std::string ParentFolder(const std::string& folder);
