// Checks that every number edit of a window (an edit linked to a spin) holds what is typed or pasted into
// it to its range: the number the window reads and the text left once typing ends.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTest>

#include <string>

#include "vyx/dialog_template.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace vyx_test {

// What a user may put into a number edit: typed (short texts) or pasted (all of them).
inline const QString kUnheldNumbers[] = {"0", "-5", "99999999999", "abc", QString(10000, QChar('9'))};

inline void ExpectNumbersHeld(QWidget& window, const std::string& name) {
  int checked = 0;
  // The controls carry no meta-object of their own, so they are told apart by their C++ type.
  for (QWidget* control : window.findChildren<QWidget*>()) {
    auto* spin = dynamic_cast<CVyxSpinButton*>(control);
    CVyxEdit* edit = spin != nullptr ? spin->GetBuddy() : nullptr;
    if (edit == nullptr) continue;
    // The spin's range, or the edit's own where typed numbers may go beyond the spin's.
    ASSERT_TRUE(edit->Range().has_value()) << name << " edit " << ControlId(edit) << " holds no range";
    const auto [lower, upper] = *edit->Range();
    const QString original = edit->text();
    for (const QString& text : kUnheldNumbers) {
      for (bool typed : {false, true}) {
        if (typed && text.size() > 20) continue;
        edit->selectAll();
        if (typed) {
          QTest::keyClicks(edit, text);
        } else {
          edit->insert(text);  // as a paste does
        }
        const std::string where = name + " edit " + std::to_string(ControlId(edit)) + " given \"" +
                                  text.left(12).toStdString() + "\"" + (typed ? " typed" : " pasted");
        const int read = edit->GetInt();
        EXPECT_TRUE(read >= lower && read <= upper) << where << " reads " << read;
        const double readFloat = edit->GetFloat();
        EXPECT_TRUE(readFloat >= lower && readFloat <= upper) << where << " reads " << readFloat;
        emit edit->editingFinished();
        const int left = edit->TypedInt();
        EXPECT_TRUE(left >= lower && left <= upper) << where << " leaves " << edit->text().left(12).toStdString();
      }
    }
    // Put back, so that the next edit is tried beside ordinary values.
    edit->setText(original);
    ++checked;
  }
  EXPECT_GT(checked, 0) << name << " has no number edit";
}

}  // namespace vyx_test
