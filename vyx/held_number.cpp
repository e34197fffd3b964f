#include "vyx/held_number.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/numbers.h"
#include "vyx/listener.h"

namespace {

// A number written plainly: an optional '-', digits, and an optional fraction.
bool IsPlainNumber(const QString& text) {
  const auto digit = [&text](qsizetype i) { return text[i] >= QChar('0') && text[i] <= QChar('9'); };
  qsizetype i = text.startsWith('-') ? 1 : 0;
  const qsizetype first = i;
  while (i < text.size() && digit(i)) ++i;
  if (i == first) return false;
  if (i < text.size() && text[i] == QChar('.')) ++i;
  while (i < text.size() && digit(i)) ++i;
  return i == text.size();
}

}  // namespace

int HeldNumber::Whole(const QString& text) const {
  const int typed = platform::ParseIntPrefix(text.toStdString()).value_or(0);
  return std::clamp(typed, std::min(lower, upper), std::max(lower, upper));
}

double HeldNumber::Value(const QString& text) const {
  if (!decimal) return Whole(text);
  // A number too long for a double is held to the bound it passed; "inf" and "nan" are no numbers.
  const std::string written = text.toStdString();
  double typed = platform::ParseDoublePrefix(written).value_or(0.0);
  if (!std::isfinite(typed) && !platform::ParseIntPrefix(written)) typed = 0.0;
  return std::clamp(typed, static_cast<double>(std::min(lower, upper)), static_cast<double>(std::max(lower, upper)));
}

QString HeldNumber::Shown(const QString& text) const {
  const double held = Value(text);
  const QString heldText = held == std::trunc(held) ? QString::fromStdString(platform::FormatInt(static_cast<long long>(held)))
                                                    : FloatText(held, -1);
  // A decimal field keeps the text as typed when it writes the held number plainly ("12.50" stays).
  if (decimal && IsPlainNumber(text) && platform::ParseDoublePrefix(text.toStdString()) == held) return text;
  return heldText;
}
