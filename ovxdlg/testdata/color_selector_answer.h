// Acting on the colour dialog a well opens, whichever copy of the dialogs library shows it: the suite's
// own selector is answered through its fields by control id; the desktop's dialog is told apart by type.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>

#include "ovxdlg/color_selector_dlg.h"
#include "ovxdlg/testdata/modal_poll.h"
#include "vyx/dialog_template.h"

// Checks that `dialog` is the suite's selector with that title, types the colour and presses OK.
inline void AnswerSuiteColorSelector(QWidget* dialog, int red, int green, int blue,
                                     const QString& title = "Orvex Ky - Select Color") {
  EXPECT_EQ(qobject_cast<QColorDialog*>(dialog), nullptr) << "the desktop's colour dialog opened";
  EXPECT_EQ(dialog->windowTitle(), title);
  const int fields[3][2] = {{kColorRed, red}, {kColorGreen, green}, {kColorBlue, blue}};
  for (const auto& [id, value] : fields) {
    auto* field = qobject_cast<QLineEdit*>(FindControl(dialog, id));
    if (field == nullptr) {
      ADD_FAILURE() << "no colour field " << id;
      dialog->close();
      return;
    }
    field->setText(QString::number(value));
  }
  auto* ok = qobject_cast<QAbstractButton*>(FindControl(dialog, kColorOk));
  if (ok != nullptr)
    ok->click();
  else
    dialog->close();
}
