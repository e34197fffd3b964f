/*
 * Stores settings as text under one product key and converts numbers on the way in and out. Reads
 * go through ReadSettingString, which expands the folder token in the stored text or in the
 * default, and the numeric versions parse what it returns.
 */
#include "picture/settings.h"

#include <algorithm>

#include "picture/registry.h"
#include "picture/string_utils.h"
#include "platform/numbers.h"

// The parentheses make a std::string first; a char added to the bare pointer would only move it.
std::string SettingSectionPath(const std::string& section) { return kProductKey + ('\\' + section) + '\\'; }

std::string ReadSettingString(const std::string& section, const std::string& value, const std::string& defaultText) {
  std::string text = ReadRegistryString(RegistryRoot::CurrentUser, SettingSectionPath(section), value, defaultText);
  ExpandProductDir(text);
  return text;
}

// The default takes the same path as text, so 0 comes from text that is no number, not from a
// missing value.
int ReadSettingInt(const std::string& section, const std::string& value, int defaultValue) {
  return platform::ParseIntPrefix(ReadSettingString(section, value, platform::FormatInt(defaultValue))).value_or(0);
}

// Needs lower <= upper, as std::clamp does.
int ReadSettingInt(const std::string& section, const std::string& value, int defaultValue, int lower, int upper) {
  return std::clamp(ReadSettingInt(section, value, defaultValue), lower, upper);
}

double ReadSettingFloat(const std::string& section, const std::string& value, double defaultValue) {
  return platform::ParseDoublePrefix(ReadSettingString(section, value, platform::FormatFixed(defaultValue)))
      .value_or(0.0);
}

void WriteSettingString(const std::string& section, const std::string& value, const std::string& text) {
  WriteRegistryString(RegistryRoot::CurrentUser, SettingSectionPath(section), value, text);
}

void WriteSettingInt(const std::string& section, const std::string& value, int number) {
  WriteSettingString(section, value, platform::FormatInt(number));
}

void WriteSettingFloat(const std::string& section, const std::string& value, double number) {
  WriteSettingString(section, value, platform::FormatFixed(number));
}

void DeleteSettingSection(const std::string& section) {
  const std::string path = platform::NormaliseKeyPath(SettingSectionPath(section));
  const std::size_t split = path.rfind('\\');
  // An empty section normalises to the product key itself and must stop here.
  if (path == platform::NormaliseKeyPath(kProductKey)) return;
  DeleteRegistrySubTree(RegistryRoot::CurrentUser, path.substr(0, split + 1), path.substr(split + 1));
}

void ExpandProductDir(std::string& text) {
  // Reads the registry directly, since ReadSettingString would call back into this function
  // without end.
  std::string folder = ReadRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, "");
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  text = ReplaceSubstringNoCase(text, "%OrvexKyDir%", folder);
}
