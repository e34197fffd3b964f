/*
 * Matches a name against a wildcard pattern in one forward pass over both, ignoring ASCII case;
 * '?' takes exactly one character, '*' may take none.
 */
#include "setup/match_wildcard.h"

#include "platform/text_case.h"

using platform::LowerAscii;

bool MatchWildcard(std::string_view name, std::string_view pattern) {
  // The loop below would ask for a dot in "*.*"; answered here, it also takes "uninstaller".
  if (pattern.empty() || pattern == "*.*") return true;
  std::size_t n = 0;
  std::size_t p = 0;
  for (;;) {
    // Once the name is used up only stars may remain: "a*" matches "a", "a?" does not.
    if (n == name.size()) {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      return p == pattern.size();
    }
    if (p == pattern.size()) return true;
    const char c = LowerAscii(pattern[p]);
    if (c != '*') {
      if (c != '?' && c != LowerAscii(name[n])) return false;
      ++n;
      ++p;
      continue;
    }
    // A '*': skip further stars, let each '?' take one character, then jump to the first occurrence of
    // the next plain character.
    for (++p;; ++p) {
      if (p == pattern.size()) return true;
      if (pattern[p] == '*') continue;
      if (pattern[p] == '?') {
        if (n == name.size()) return false;
        ++n;
        continue;
      }
      const char wanted = LowerAscii(pattern[p]);
      while (n < name.size() && LowerAscii(name[n]) != wanted) ++n;
      if (n == name.size()) return false;
      ++n;
      ++p;
      break;
    }
  }
}
