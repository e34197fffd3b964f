// The file selector's list of file types, parsed from a filter text of "description|pattern|" pairs ended
// by one more '|'; a pattern text may hold several patterns separated by ';'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileTypeList {
 public:
  // Appends every pair of the text; stops at a missing '|' or at the closing "||". Always 1: copies
  // cannot fail here short of running out of memory, which throws to the export's guard.
  int Parse(std::string_view text);
  // Appends one type; answers its index.
  int Add(std::string description, std::string pattern);
  // The first type with a pattern "<anything>.<extension>" (compared without regard to case); -1 when
  // none has it.
  int FindByExtension(std::string_view extension) const;
  void Free();

  int Count() const { return static_cast<int>(descriptions_.size()); }
  const std::string& Description(int index) const { return descriptions_[index]; }
  const std::string& Pattern(int index) const { return patterns_[index]; }

 private:
  std::vector<std::string> descriptions_;
  std::vector<std::string> patterns_;
};
