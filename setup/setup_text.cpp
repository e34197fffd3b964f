/*
 * Turns paths, byte counts, names and failure lists into text for labels and message boxes. The
 * functions work on their arguments alone and count length in bytes; only DistinctLines keeps
 * state, a list for the order beside a set that tells whether a line is already there. ShortenPath
 * repeats ReplaceFirstFolder until the path fits or nothing is left to replace.
 */
#include "setup/setup_text.h"

#include <algorithm>
#include <charconv>

namespace {

// Replaces the first folder name that follows a '/' and does not start with '.' by "..."; false when
// there is none left.
bool ReplaceFirstFolder(std::string& path) {
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::size_t start = slash + 1;
    const std::size_t end = path.find('/', start);
    if (end == std::string::npos) return false;  // what follows is the file name
    // The dot test skips hidden folders and also the "..." put in by earlier calls, so the next
    // call moves on to a later folder.
    if (start < path.size() && path[start] != '.') {
      path.replace(start, end - start, "...");
      return true;
    }
  }
  return false;
}

std::string GroupDigits(std::int64_t value) {
  std::string digits = std::to_string(value);
  const std::size_t firstDigit = digits[0] == '-' ? 1 : 0;
  // Works from the right, so an inserted comma does not shift the places still to come: 1572864
  // becomes 1572,864 and then 1,572,864.
  for (std::size_t i = digits.size(); i > firstDigit + 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

}  // namespace

std::string ShortenPath(const std::string& path, std::size_t limit) {
  std::string out = path;
  for (;;) {
    const std::size_t slash = out.rfind('/');
    const std::size_t nameLength = slash == std::string::npos ? out.size() : out.size() - slash - 1;
    // For "/Data/Images/Samples/Large/picture.bmp" this is 11 + 3 + 4 * 5 = 34, so even a limit of
    // 10 stops the shortening at 34 bytes.
    const std::size_t needed = nameLength + 3 + 4 * static_cast<std::size_t>(std::count(out.begin(), out.end(), '/'));
    if (std::max(limit, needed) >= out.size()) return out;
    // A path whose folders are all hidden or already shortened stays as it is.
    if (!ReplaceFirstFolder(out)) return out;
  }
}

std::string FormatSetupByteSize(std::int64_t bytes, bool detailed) {
  if (bytes == 0) return "0 Byte";
  const char* unit = "Bytes";
  double value = static_cast<double>(bytes);
  if (bytes > 0x3FFFFFFF) {
    unit = "Gb";
    value /= 1073741824.0;
  } else if (bytes > 0xFFFFF) {
    unit = "Mb";
    value /= 1048576.0;
  } else if (bytes >= 1024) {
    unit = "Kb";
    value /= 1024.0;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string text(buffer, result.ptr);
  const std::size_t dot = text.find('.');
  // Cutting instead of rounding keeps 1048575 bytes at 1023.9 Kb, where rounding would show 1024.0
  // Kb.
  text = dot == std::string::npos ? text + ".0" : text.substr(0, dot + 2);
  std::string out = text + " " + unit;
  if (detailed) out += " (" + GroupDigits(bytes) + " bytes)";
  return out;
}

std::string ShownName(const std::string& name) {
  constexpr std::size_t kShown = 60;
  return name.size() <= kShown ? name : name.substr(0, kShown) + "... (" + std::to_string(name.size()) + " bytes)";
}

std::string FailureListText(const std::string& heading, const std::vector<std::string>& failures) {
  constexpr std::size_t kListed = 10;
  std::string text = heading + "\n";
  for (std::size_t i = 0; i < failures.size() && i < kListed; ++i) text += "\n" + failures[i];
  if (failures.size() > kListed) text += "\n... and " + std::to_string(failures.size() - kListed) + " more.";
  return text;
}

void DistinctLines::Add(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (seen_.insert(line).second) lines_.push_back(line);
}
