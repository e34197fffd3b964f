// The suite's message box: a read-only text and any of the buttons Yes, OK and No.
#pragma once

#include <QString>

#include "vyx/vyx_window.h"

enum MessageBoxId {
  kMessageYes = 1235,
  kMessageOk = 1236,
  kMessageNo = 1129,
  kMessageText = 1006,
  kMessageClose = 1234,
};

inline constexpr const char* kDefaultMessageCaption = "Orvex Ky - Message";
// The run's result when the close box ends it.
inline constexpr int kMessageClosed = -1;

class CMessageBoxDlg : public CVyxWindow {
 public:
  // A null caption gives "Orvex Ky - Message"; "\n" in the text starts a new line.
  CMessageBoxDlg(const char* caption, const char* text, int showYes, int showOk, int showNo);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override;

 private:
  int showYes_;
  int showNo_;
  int showOk_;
  QString caption_;
  QString text_;
};

// Runs a message box and answers 1 for Yes or OK, 0 for No, -1 for the close box.
int RunMessageBox(const char* caption, const char* text, int showYes, int showOk, int showNo);
// The help opener's question in the library's own message box: Yes and No (yesNo 1) or OK alone.
int AskHelpQuestion(const char* caption, const char* text, int yesNo);
