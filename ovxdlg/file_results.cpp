/*
 * Copies the paths into local vectors first and moves these into the members last, which is when
 * the previous strings are freed.
 */
#include "ovxdlg/file_results.h"

#include <cstring>

char** FileResults::Replace(const std::vector<std::string>& paths) {
  std::vector<std::unique_ptr<char[]>> strings;
  std::vector<char*> array;
  for (const std::string& path : paths) {
    auto copy = std::make_unique<char[]>(path.size() + 1);
    std::memcpy(copy.get(), path.c_str(), path.size() + 1);
    array.push_back(copy.get());
    // Moving the owner leaves its characters in place, so the pointer already in the array stays
    // valid.
    strings.push_back(std::move(copy));
  }
  array.push_back(nullptr);
  strings_ = std::move(strings);
  array_ = std::move(array);
  return array_.data();
}
