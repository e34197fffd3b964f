// Checks that every number field of a window (an edit with a range: a spin's buddy, or an edit with bounds of
// its own) shows exactly the held number of whatever reaches it: typed, pasted, or set by code.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "vyx/dialog_template.h"
#include "vyx/listener.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace vyx_test {

// The held-number rule written out again from what a field is given: the text's leading whole number (0
// when it starts with none), held to the range; a decimal field also keeps a plain number within its range
// as it stands, and a field that keeps its blank an empty text.
inline long long LeadingWhole(const QString& text) {
  const bool negative = text.startsWith('-');
  long long magnitude = 0;
  for (qsizetype i = negative ? 1 : 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min(magnitude * 10 + (text[i].unicode() - '0'), 1'000'000'000'000LL);
  return negative ? -magnitude : magnitude;
}

inline QString ExpectedHeldText(const QString& given, int lower, int upper, bool decimal, bool blank = false) {
  if (blank && given.isEmpty()) return given;
  if (decimal && QRegularExpression("^-?[0-9]+(\\.[0-9]*)?$").match(given).hasMatch()) {
    bool number = false;
    const double value = given.toDouble(&number);
    if (number && value >= lower && value <= upper) return given;
  }
  return QString::number(std::clamp<long long>(LeadingWhole(given), lower, upper));
}

// A text for a failure message, cut short when long.
inline std::string Quoted(const QString& text) {
  if (text.size() <= 24) return "\"" + text.toStdString() + "\"";
  return "\"" + text.left(12).toStdString() + "...\" (" + std::to_string(text.size()) + " characters)";
}

inline void ExpectShows(const CVyxEdit* edit, const QString& expected, const std::string& where) {
  EXPECT_TRUE(edit->text() == expected) << where << " shows " << Quoted(edit->text()) << ", not " << Quoted(expected);
}

// Typing ends as it does when the user leaves the field.
inline void EndTyping(CVyxEdit* edit) {
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &leave);
}

// What a user may put into a number field: typed (the short texts) or pasted (all of them).
inline const QString kUnheldNumbers[] = {"0", "-5", "12.7", "99999999999", "-99999999999", "abc", "",
                                         QString(10000, QChar('9'))};

// The window's number fields.
inline std::vector<CVyxEdit*> NumberFields(QWidget& window, const std::string& name) {
  std::vector<CVyxEdit*> fields;
  // The controls carry no meta-object of their own, so they are told apart by their C++ type.
  for (QWidget* control : window.findChildren<QWidget*>()) {
    // A spin the window hides (a row that shows no number) may leave its edit free.
    if (auto* spin = dynamic_cast<CVyxSpinButton*>(control);
        spin != nullptr && spin->GetBuddy() != nullptr && spin->isVisibleTo(&window)) {
      EXPECT_TRUE(spin->GetBuddy()->Range().has_value())
          << name << " edit " << ControlId(spin->GetBuddy()) << " of a spin holds no range";
    }
    auto* edit = dynamic_cast<CVyxEdit*>(control);
    if (edit != nullptr && edit->Range().has_value()) fields.push_back(edit);
  }
  return fields;
}

// Every number field shows the held number of its own text, or nothing while no value has reached it.
inline void ExpectHeldNumbersShown(QWidget& window, const std::string& name) {
  for (CVyxEdit* edit : NumberFields(window, name)) {
    const auto [lower, upper] = *edit->Range();
    if (!edit->text().isEmpty())
      ExpectShows(edit, ExpectedHeldText(edit->text(), lower, upper, edit->IsDecimal()),
                  name + " edit " + std::to_string(ControlId(edit)));
  }
}

// The ids of the window's decimal fields (which keep a fraction) and of the fields that keep their blank are
// listed.
inline void ExpectNumbersHeld(QWidget& window, const std::string& name, const std::set<int>& decimalIds = {},
                              const std::set<int>& blankIds = {}) {
  const std::vector<CVyxEdit*> fields = NumberFields(window, name);
  EXPECT_FALSE(fields.empty()) << name << " has no number field";
  for (CVyxEdit* edit : fields) {
    const int id = ControlId(edit);
    const bool decimal = decimalIds.count(id) != 0;
    const bool blank = blankIds.count(id) != 0;
    EXPECT_EQ(edit->IsDecimal(), decimal) << name << " edit " << id << (decimal ? " drops" : " keeps") << " fractions";
    EXPECT_EQ(edit->KeepsBlank(), blank) << name << " edit " << id << (blank ? " fills" : " keeps") << " its blank";
    const auto [lower, upper] = *edit->Range();
    const QString original = edit->text();
    const std::string field = name + " edit " + std::to_string(id);
    if (!original.isEmpty()) ExpectShows(edit, ExpectedHeldText(original, lower, upper, decimal, blank), field + " as opened");
    for (const QString& text : kUnheldNumbers) {
      for (bool typed : {false, true}) {
        if (typed && text.size() > 20) continue;
        const std::string where = field + (typed ? " typed " : " pasted ") + Quoted(text);
        edit->selectAll();
        if (!typed)
          edit->insert(text);  // as a paste does
        else if (text.isEmpty())
          QTest::keyClick(edit, Qt::Key_Backspace);
        else
          QTest::keyClicks(edit, text);
        // What the field took (its validator may refuse some characters), and what it reads meanwhile.
        const QString given = edit->text();
        EXPECT_EQ(edit->GetInt(), std::clamp<long long>(LeadingWhole(given), lower, upper)) << where;
        EndTyping(edit);
        ExpectShows(edit, ExpectedHeldText(given, lower, upper, decimal, blank), where);
      }
      edit->SetText(text);
      ExpectShows(edit, ExpectedHeldText(text, lower, upper, decimal, blank), field + " set to " + Quoted(text));
    }
    const QString top = QString::number(upper);
    edit->SetInt(INT_MAX);
    ExpectShows(edit, top, field + " set to the largest integer");
    edit->SetFloat(1e11, -1);
    ExpectShows(edit, top, field + " set to 1e11");
    // Put back, so that the next field is tried beside ordinary values.
    edit->SetText(original);
  }
}

}  // namespace vyx_test
