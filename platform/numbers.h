// Numbers as text without regard to the process's locale: a setting written as "0.500000" reads back
// the same whatever LC_NUMERIC says.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The "%d" text of a number.
std::string FormatInt(long long value);
// The "%f" text of a number with `decimals` digits after a '.' (six, as "%f" gives).
std::string FormatFixed(double value, int decimals = 6);

// Reads a number as "%d" does: leading white space, an optional sign, then decimal digits up to the
// first other character. Nothing when no digit follows; values beyond int are clamped.
std::optional<int> ParseIntPrefix(std::string_view text);
// Reads a number as strtod does in the C locale: leading white space, an optional sign, then a decimal
// number with optional fraction and exponent, or inf or nan. Nothing when no number starts the text.
std::optional<double> ParseDoublePrefix(std::string_view text);

}  // namespace platform
