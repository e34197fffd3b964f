/*
 * Small byte-wise text helpers that replace, remove, strip, sort and classify. The copying
 * variants build a new string and leave their source alone, and case is compared through the
 * platform's helpers.
 */
#include "picture/string_utils.h"

#include <algorithm>

#include "platform/text_case.h"

std::string ReplaceChar(std::string_view source, char from, char to) {
  std::string text(source);
  ReplaceCharInPlace(text, from, to);
  return text;
}

void ReplaceCharInPlace(std::string& text, char from, char to) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != from) continue;
    if (to == '\0') {
      // Cuts at the first match, so later matches are never looked at.
      text.resize(i);
      return;
    }
    text[i] = to;
  }
}

std::string RemoveSubstringNoCase(std::string_view source, std::string_view part) {
  return ReplaceSubstringNoCase(source, part, {});
}

std::string ReplaceSubstringNoCase(std::string_view source, std::string_view part, std::string_view replacement) {
  // An empty part would match everywhere without advancing the index, and the loop would not end.
  if (part.empty()) return std::string(source);
  std::string out;
  out.reserve(source.size());
  std::size_t i = 0;
  while (i < source.size()) {
    // The length test comes first because substr shortens silently near the end.
    if (source.size() - i >= part.size() && platform::EqualsNoCase(source.substr(i, part.size()), part)) {
      out.append(replacement);
      i += part.size();
    } else {
      out += source[i++];
    }
  }
  return out;
}

std::string StripNulBytes(std::string_view source) {
  std::string out;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\0') {
      // A single NUL, even as the last byte, is dropped and the scan goes on.
      out += source[i];
    } else if (i + 1 < source.size() && source[i + 1] == '\0') {
      break;
    }
  }
  return out;
}

void SortStringsNoCase(std::vector<std::string>& texts) {
  // Stability is what keeps texts equal but for case in their order.
  std::stable_sort(texts.begin(), texts.end(), platform::LessNoCase());
}

int IsBlankChar(char c) { return (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') ? 1 : 0; }
