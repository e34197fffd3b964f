// The file selector's answer to its callers: a null-terminated array of full paths that the library owns
// and keeps until the next confirmed selection replaces it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FileResults {
 public:
  // Frees the previous array and builds the new one; answers it. The old array stays valid until the
  // new one is complete, so a confirmation that is then withdrawn leaves the caller's array intact.
  char** Replace(const std::vector<std::string>& paths);
  // The current array, null before the first confirmation.
  char** Get() { return array_.empty() ? nullptr : array_.data(); }

 private:
  std::vector<std::unique_ptr<char[]>> strings_;
  std::vector<char*> array_;
};
