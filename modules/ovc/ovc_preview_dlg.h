// The base of the filter dialogs with a preview pane: the filter's result composed over a checkerboard
// of the two well colours, the pane's Save, Copy, View and Export buttons, and the "Enable Preview" box.
#pragma once

#include "modframe/module_dialog.h"
#include "picture/picture.h"

class CVyxPicture;

struct PreviewPaneIds {
  int pane, save, copy, view, exportButton, well0, well1, enable;
};

// The ids the two small preview dialogs (Transparency and Skew) share, and the rows of their pane, its
// buttons and the dialog's buttons, the pane's top at `top` dialog units.
enum SmallPreviewId {
  kSmallHelp = 1000,
  kSmallClose = 1001,
  kSmallApply = 1002,
  kSmallCancel = 1003,
  kSmallPane = 1004,
  kSmallSave = 1005,
  kSmallCopy = 1006,
  kSmallView = 1007,
  kSmallExport = 1008,
  kSmallWell0 = 1009,
  kSmallEnable = 1014,
  kSmallWell1 = 1015,
};
inline constexpr PreviewPaneIds kSmallPaneIds = {kSmallPane, kSmallSave, kSmallCopy, kSmallView,
                                                 kSmallExport, kSmallWell0, kSmallWell1, kSmallEnable};
#define OVC_SMALL_PREVIEW_CONTROLS(top)                                                                  \
  {-1, ControlKind::kText, "Preview", 8, top - 10, 100, 10, kStyleLeft},                                 \
  {kSmallPane, ControlKind::kPictureView, "", 8, top, 104, 84, 0, FrameKind::kSunken},                   \
  {kSmallSave, ControlKind::kSysButton, "Save", 116, top, 16, 12, kStyleTextToolTip},                    \
  {kSmallCopy, ControlKind::kSysButton, "Copy to clipboard", 116, top + 14, 16, 12, kStyleTextToolTip},  \
  {kSmallView, ControlKind::kSysButton, "View", 116, top + 28, 16, 12, kStyleTextToolTip},               \
  {kSmallExport, ControlKind::kSysButton, "Export to Orvex Ky", 116, top + 42, 16, 12, kStyleTextToolTip}, \
  {-1, ControlKind::kText, "0", 116, top + 58, 14, 8, kStyleCenter},                                     \
  {kSmallWell0, ControlKind::kColorWell, "", 116, top + 66, 14, 10},                                     \
  {-1, ControlKind::kText, "1", 133, top + 58, 14, 8, kStyleCenter},                                     \
  {kSmallWell1, ControlKind::kColorWell, "", 133, top + 66, 14, 10},                                     \
  {kSmallEnable, ControlKind::kCheckBox, "Enable Preview", 8, top + 88, 100, 10},                        \
  {kSmallApply, ControlKind::kButton, "&Apply", 30, top + 102, 50, 14, kStyleGroup},                     \
  {kSmallCancel, ControlKind::kButton, "&Cancel", 86, top + 102, 50, 14},                                \
  {kSmallHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},             \
  {kSmallClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12}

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
