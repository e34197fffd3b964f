// What the File Properties dialog shows of a file or folder on disk, and the attributes it can change.
// On this system the attributes are made of the file's own facts: "Read Only" is a file nobody may write,
// "Hidden" a name that starts with '.', "System" a file of the superuser; there is no archive flag.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct FileFacts {
  std::string name;         // the last part of the path, one trailing '/' removed
  std::string folder;       // the folder part, with its final '/'
  uint64_t size = 0;
  std::string owner;        // "user:group", numbers when the names are unknown
  std::string permissions;  // "rwxr-xr-x"
  std::time_t created = 0;  // birth time where the file system keeps it, else the status change time
  std::time_t modified = 0;
  std::time_t accessed = 0;
  bool readOnly = false;
  bool hidden = false;
  bool system = false;
};

// The facts of the path; nothing when it cannot be read.
std::optional<FileFacts> ReadFileFacts(const std::string& path);

// A time as "%A, %B %d, %Y %I:%M:%S %p" in local time.
std::string FormatFileTime(std::time_t time);

// Makes the file read-only (every write bit cleared) or writable by its owner, and hidden or not by adding
// or removing the leading '.' of its name. The path the file has afterwards: the given one when the
// rename could not be done (another file has that name, or the system refused).
std::string ApplyFileAttributes(const std::string& path, bool readOnly, bool hidden);
