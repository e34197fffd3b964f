/*
 * Turns numbers into display text by editing decimal strings in place. FormatByteSize scales the
 * count, cuts it to one decimal and has InsertThousandsSeparators group the exact count;
 * TrimDecimalZeros is independent of both.
 */
#include "picture/number_texts.h"

#include "platform/numbers.h"

int TrimDecimalZeros(std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return 1;
  // Stops at the last digit before the point: in "000.5" the point is at 3, so leading ends at 2
  // and "0.5" remains.
  std::size_t leading = 0;
  while (leading + 1 < point && text[leading] == '0') ++leading;
  std::size_t end = text.size();
  while (end > point + 2 && text[end - 1] == '0') --end;
  text = text.substr(leading, end - leading);
  return 1;
}

std::string& InsertThousandsSeparators(std::string& text, char separator) {
  const std::size_t first = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // The step is 4 because three digits and the separator just inserted now lie to the right:
  // "1234567" becomes "1234,567", then "1,234,567".
  for (std::size_t digits = 3; text.size() > first + digits; digits += 4) text.insert(text.size() - digits, 1, separator);
  return text;
}

std::string FormatByteSize(std::uint64_t bytes, bool detailed) {
  if (bytes == 0) return "0 Byte";
  constexpr std::uint64_t kKb = 1024, kMb = kKb * 1024, kGb = kMb * 1024;
  double value = static_cast<double>(bytes);
  const char* unit = "Bytes";
  if (bytes >= kGb) {
    value /= static_cast<double>(kGb);
    unit = "Gb";
  } else if (bytes >= kMb) {
    value /= static_cast<double>(kMb);
    unit = "Mb";
  } else if (bytes >= kKb) {
    value /= static_cast<double>(kKb);
    unit = "Kb";
  }
  std::string number = platform::FormatFixed(value);
  const std::size_t point = number.find('.');
  if (point == std::string::npos)
    number += ".0";
  else
    number.resize(point + 2);
  std::string text = number + " " + unit;
  if (detailed) {
    std::string exact = std::to_string(bytes);
    text += " (" + InsertThousandsSeparators(exact, ',') + " bytes)";
  }
  return text;
}
