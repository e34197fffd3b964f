// The number field's rule on its own: what a text reads as, held, and the text shown for it.
#include "vyx/held_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Each row gives one text and rule with the results expected of Whole, Value and Shown, so a
// change in one reading shows up beside the other two.
TEST(HeldNumber, TextsReadAsTheirHeldNumberAndShowItWhole) {
  const HeldNumber whole{0, 255, false};
  const HeldNumber wide{1, INT_MAX, true};
  const HeldNumber angle{-360, 360, true};
  // Ten thousand nines lie far beyond the largest double, about 1.8e308, so this text tests the
  // bound for a number that has no finite value.
  const QString huge(10000, QChar('9'));
  const struct {
    const char* what;
    // The last row binds a temporary here; brace initialization extends its life to that of the
    // array.
    const HeldNumber& rule;
    QString text;
    // This can differ from the decimal reading: "1e2" gives 1 here, since a whole number stops at
    // the "e", but 100 as a decimal.
    int value;
    double decimal;
    QString shown;
  } cases[] = {
      {"in range", whole, "12", 12, 12, "12"},
      {"below", whole, "-5", 0, 0, "0"},
      {"above", whole, "300", 255, 255, "255"},
      {"beyond the integers", whole, "99999999999", 255, 255, "255"},
      {"10,000 digits", whole, huge, 255, 255, "255"},
      {"no number", whole, "abc", 0, 0, "0"},
      {"empty", whole, "", 0, 0, "0"},
      {"a fraction in a whole field", whole, "12.7", 12, 12, "12"},
      {"a number with a tail", whole, "12abc", 12, 12, "12"},
      {"leading zeros and a sign", whole, "+007", 7, 7, "7"},
      {"a fraction in a decimal field", angle, "12.75", 12, 12.75, "12.75"},
      {"trailing zeros kept as typed", angle, "12.50", 12, 12.5, "12.50"},
      {"a decimal beyond its range", angle, "370.5", 360, 360, "360"},
      {"a decimal below its range", angle, "-400", -360, -360, "-360"},
      {"beyond the integers, no fraction shown", wide, "99999999999", INT_MAX, INT_MAX, "2147483647"},
      {"10,000 digits in a decimal field", wide, huge, INT_MAX, INT_MAX, "2147483647"},
      {"below a decimal field's least", wide, "0.5", 1, 1, "1"},
      {"an exponent", angle, "1e2", 1, 100, "100"},
      {"inf is no number", angle, "inf", 0, 0, "0"},
      {"nan is no number", angle, "nan", 0, 0, "0"},
      {"a reversed range", HeldNumber{100, 0, false}, "150", 100, 100, "100"},
  };
  // EXPECT checks carry on after a failure, so the streamed label is what tells which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(c.rule.Whole(c.text), c.value) << c.what;
    EXPECT_DOUBLE_EQ(c.rule.Value(c.text), c.decimal) << c.what;
    EXPECT_EQ(c.rule.Shown(c.text).toStdString(), c.shown.toStdString()) << c.what;
  }
}

}  // namespace
