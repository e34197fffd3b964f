#include "setup/uninstall_log.h"

#include "setup/setup_paths.h"

bool CUninstallLog::Open(const std::string& path) {
  file_ = platform::OpenFile(path, "wb");
  path_ = file_ ? path : std::string();
  return IsOpen();
}

bool CUninstallLog::Add(std::string_view kind, std::string_view text) {
  if (!file_ || HoldsLineBreak(text)) return false;
  std::string line;
  line.reserve(kind.size() + text.size() + 3);
  line.append(kind).append(" ").append(text).append("\r\n");
  const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size();
  return std::fflush(file_.get()) == 0 && written;
}
