/*
 * Writes the log through one owned stdio handle, flushed after each line, and reads such a file
 * back as kind and text pairs.
 */
#include "setup/uninstall_log.h"

#include <cstdio>
#include <fstream>

#include "setup/setup_paths.h"

bool CUninstallLog::Open(const std::string& path) {
  file_ = platform::OpenFile(path, "wb");
  path_ = file_ ? path : std::string();
  return IsOpen();
}

bool CUninstallLog::Close() {
  if (!file_) return true;
  // Ownership is given up first, so the handle cannot close the file a second time; path_ keeps
  // its value.
  return std::fclose(file_.release()) == 0;
}

std::optional<std::vector<UninstallLogLine>> ReadUninstallLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<UninstallLogLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first space splits, so "CreateDir /opt/My App" keeps "/opt/My App" whole; a line
    // without a space is skipped.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    lines.push_back({line.substr(0, space), line.substr(space + 1)});
  }
  return lines;
}

std::optional<FileIdentity> CUninstallLog::Identity() const {
  return file_ ? IdentityOfOpenFile(::fileno(file_.get())) : std::nullopt;
}

bool CUninstallLog::Add(std::string_view kind, std::string_view text) {
  if (!file_ || HoldsLineBreak(text)) return false;
  std::string line;
  line.reserve(kind.size() + text.size() + 3);
  line.append(kind).append(" ").append(text).append("\r\n");
  const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size();
  // The flush runs even after a short write; true means the whole line has left the stdio buffer.
  return std::fflush(file_.get()) == 0 && written;
}
