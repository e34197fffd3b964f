// The base of the filter dialogs with a preview pane: the filter's result composed over a checkerboard
// of the two well colours, the pane's Save, Copy, View and Export buttons, and the "Enable Preview" box.
#pragma once

#include "modframe/module_dialog.h"
#include "picture/picture.h"

class CVyxPicture;

struct PreviewPaneIds {
  int pane, save, copy, view, exportButton, well0, well1, enable;
};

class COvcPreviewDlg : public CModuleDialog {
 public:
  COvcPreviewDlg(const DialogTemplate* dialogTemplate, Buttons buttons, const PreviewPaneIds& ids, int helpTopic,
                 const char* helpPage);

  // The picture the pane shows (the composed result).
  const CPicture& Display() const { return display_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;
  // Called when a well colour changed or the box was clicked: the dialog redraws its preview.
  virtual void OnPreviewSettingsChanged() = 0;

  bool PreviewEnabled() const;
  // Makes the display the work picture's size, fills it with the checker of the wells, composes the work
  // picture over it by its alpha (blended over, or pasted) and shows it.
  void ShowComposed(const CPicture& work, bool blendOver);
  // The display re-created at that size, filled with the checker and shown (for a preview that fills it
  // later).
  void ShowChecker(int width, int height);
  CVyxPicture* Pane() const;
  // The well colours as colour references, for the settings.
  uint32_t WellColorRef(int which) const;

  const PreviewPaneIds ids_;
  CPicture display_;
};
