// Number texts for the user: trimmed decimals, grouped digits and byte sizes.
#pragma once

#include <cstdint>
#include <string>

// Drops needless zeros of a decimal text in place, keeping one digit on each side of the point
// ("000.5" gives "0.5", "2.000" gives "2.0"); a text without '.' is unchanged. Returns 1.
int TrimDecimalZeros(std::string& text);

// Inserts the separator between groups of three digits counted from the right, never at the start or
// the end, nor after a leading sign ("1234567" gives "1,234,567"); returns the text.
std::string& InsertThousandsSeparators(std::string& text, char separator);

// "0 Byte" for 0; otherwise the size with one decimal (cut, not rounded) and its unit: "Bytes" below
// 1024, "Kb" below 2^20, "Mb" below 2^30, else "Gb" ("1.5 Kb"). The detailed form adds the exact count
// grouped by ',' ("1.5 Kb (1,536 bytes)").
std::string FormatByteSize(std::uint64_t bytes, bool detailed);
