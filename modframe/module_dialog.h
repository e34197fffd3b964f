// The settings dialog of a module command: OK stores the values and ends with 1, Cancel and the caption's
// "X" end with 2, Help opens the command's help topic.
#pragma once

#include "vyx/vyx_window.h"

class CModuleDialog : public CVyxWindow {
 public:
  struct Buttons {
    int ok, cancel, close, help;
  };
  CModuleDialog(const DialogTemplate* dialogTemplate, Buttons buttons, const char* helpFile, int helpTopic,
                const char* helpPage);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override { EndDialog(2); }
  // Stores the dialog's values; called on OK before the dialog ends with 1.
  virtual void OnOk() = 0;

  // The check state of a check box or radio button; 0 for anything else.
  int Checked(int id) const;
  void Check(int id, int state);

 private:
  Buttons buttons_;
  const char* helpFile_;
  int helpTopic_;
  const char* helpPage_;
};
