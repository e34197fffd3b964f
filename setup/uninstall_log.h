// The uninstall log: one line per thing the installation made ("CreateFile <path>", "CreateDir <path>",
// "CreateReg <key>", "CreateUIReg <name>", "DataType <path>"), each ending in "\r\n".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_handle.h"
#include "setup/file_identity.h"

#include <vector>

struct UninstallLogLine {
  std::string kind;  // "CreateFile", "CreateDir", ...
  std::string text;
};
// The lines of a log file; nothing when it cannot be read.
std::optional<std::vector<UninstallLogLine>> ReadUninstallLog(const std::string& path);

class CUninstallLog {
 public:
  // Creates (or empties) the log file; false when it cannot be written.
  bool Open(const std::string& path);
  // False when the file could not be written whole as it closed.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // The open log's identity, which extraction must not replace; nothing while it is closed.
  std::optional<FileIdentity> Identity() const;

  // Appends "<kind> <text>\r\n". A text holding CR or LF would split into lines the uninstaller reads as
  // other commands, so it is refused (false, nothing written).
  bool Add(std::string_view kind, std::string_view text);

 private:
  platform::UniqueFile file_;
  std::string path_;
};
