// Small text chores shared by the settings and file helpers and their callers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A copy of the text with every `from` replaced by `to`; replacing by NUL ends the text there.
std::string ReplaceChar(std::string_view source, char from, char to);
void ReplaceCharInPlace(std::string& text, char from, char to);

// A copy of the source without every occurrence of `part`, compared without regard to case; the scan
// resumes behind each occurrence. An empty part changes nothing.
std::string RemoveSubstringNoCase(std::string_view source, std::string_view part);
// The same, putting `replacement` in place of each occurrence.
std::string ReplaceSubstringNoCase(std::string_view source, std::string_view part, std::string_view replacement);

// The bytes of the source without its single NUL bytes, up to the first pair of NUL bytes: turns a
// UTF-16 name of Latin letters into narrow text.
std::string StripNulBytes(std::string_view source);

// Sorts ascending without regard to case; texts equal but for case keep their order.
void SortStringsNoCase(std::vector<std::string>& texts);

// 1 for a space, tab, carriage return, line feed or NUL, else 0.
int IsBlankChar(char c);
