// The rule of a number field: what a text reads as, held to the field's range, and the text that shows it.
// A text that starts with no number reads as 0, held like any other. A whole-number field shows whole
// numbers only; a decimal field (an angle, a percentage) keeps a number typed with a fraction.
#pragma once

#include <QString>

#include <climits>

struct HeldNumber {
  int lower = INT_MIN;
  int upper = INT_MAX;
  bool decimal = false;

  // The text's whole part, read as atoi does, held.
  int Whole(const QString& text) const;
  // The text's number, read as atof does (a whole-number field's whole part), held.
  double Value(const QString& text) const;
  // What the field shows for the text: the text itself when it writes a number the field holds as it
  // stands, else the held number ("2147483647" for a number beyond the integers, never "2147483647.0").
  QString Shown(const QString& text) const;
};
