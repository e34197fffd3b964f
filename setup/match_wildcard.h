// The install script's file patterns, matched the way its archives have always been selected.
#pragma once

#include <string_view>

// Matches a file name against a pattern of '*' and '?', without regard to case. An empty pattern or "*.*"
// matches everything. After a '*' only the first occurrence of the next plain character is tried, and a
// name that goes on after the pattern ends still matches ("ABC" selects "ABCD.TXT").
bool MatchWildcard(std::string_view name, std::string_view pattern);
