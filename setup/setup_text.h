// Texts of the setup's labels: long paths shortened to fit, byte counts in readable units.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The path with its leading folder names replaced by "..." one at a time until it is no longer than the
// limit or its file name and separators alone need that much; hidden folders (names starting with '.')
// are never replaced.
std::string ShortenPath(const std::string& path, std::size_t limit);

// "0 Byte", or the value cut after one decimal and "Bytes", "Kb", "Mb" or "Gb" ("1.5 Mb"); the detailed
// form adds the exact count with grouped digits ("1.5 Mb (1,572,864 bytes)").
std::string FormatSetupByteSize(std::int64_t bytes, bool detailed);

// A name as a message shows it: names longer than 60 bytes are cut there and followed by "..." and their
// length in bytes, so that one name (a word the box cannot wrap) cannot stretch a message box past its edge.
std::string ShownName(const std::string& name);

// A message listing failures, one a line under the heading and a blank line: at most ten, then how many
// more there are.
std::string FailureListText(const std::string& heading, const std::vector<std::string>& failures);

// Lines in the order first added, each kept once; adding a line takes the same time however many are kept.
class DistinctLines {
 public:
  void Add(const std::vector<std::string>& lines);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::unordered_set<std::string> seen_;
};
