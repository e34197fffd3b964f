/*
 * Turns numbers into text and back through std::to_chars and std::from_chars, which do not look at
 * the locale. Both parsers first strip white space and one sign with TakeSign, read what follows
 * as a magnitude and apply the sign at the end. Text after the number is ignored.
 */
#include "platform/numbers.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace platform {
namespace {

// Spelt out because isspace depends on the current locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Removes leading white space and a sign; answers whether the sign was '-'.
bool TakeSign(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

}  // namespace

std::string FormatInt(long long value) {
  // The longest text, that of LLONG_MIN, has 20 characters, so to_chars cannot run out of room.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int decimals) {
  // 309 integer digits at most for a finite double, plus sign, point and the decimals.
  std::string buffer(330 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals), '\0');
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                              decimals < 0 ? 0 : decimals);
  buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
  return buffer;
}

std::optional<int> ParseIntPrefix(std::string_view text) {
  const bool negative = TakeSign(text);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long long magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10 + (c - '0');
    // Holding the magnitude at 2147483648 after each digit keeps the next multiplication from
    // overflowing, however long the text. One past INT_MAX is kept because INT_MIN has that
    // magnitude: "-99999999999" ends as INT_MIN, while "99999999999" is cut to INT_MAX below.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

std::optional<double> ParseDoublePrefix(std::string_view text) {
  const bool negative = TakeSign(text);
  // TakeSign has removed one sign already; from_chars accepts a '-' itself, so "+-1" would
  // otherwise read as a number.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow zero, as strtod does; the C locale's strtod tells which.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminated string, which a string_view does not promise; result.ptr marks
    // the end of the number.
    const std::string number(text.data(), result.ptr);
    value = strtod_l(number.c_str(), nullptr, cLocale);
  }
  return negative ? -value : value;
}

}  // namespace platform
