/*
 * Keeps the preview pane of the filter dialogs up to date. A derived dialog passes its work
 * picture to ShowComposed, which rebuilds display_ as a checkerboard and lays the work picture
 * over it. The pane buttons act on display_, so they get the composed picture with the checker. A
 * click on the enable box or a changed well calls OnPreviewSettingsChanged, where the derived
 * dialog draws again.
 */
#include "modules/ovc/ovc_preview_dlg.h"

#include <array>

#include "engine/pixel_ops.h"
#include "modules/filtercommon/filter_write_back.h"
#include "modules/filtercommon/preview_pane_buttons.h"
#include "modules/ovc/ovc_settings.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"

namespace {

constexpr const char* kHelpFile = "ovc.hlp";

struct PaneButton {
  int id;
  PreviewButton button;
};

// The same pairs give the buttons their theme keys and route their clicks, so a button added here
// gets both.
std::array<PaneButton, 4> PaneButtons(const PreviewPaneIds& ids) {
  return {{{ids.save, PreviewButton::kSave},
           {ids.copy, PreviewButton::kCopy},
           {ids.view, PreviewButton::kView},
           {ids.exportButton, PreviewButton::kExport}}};
}

}  // namespace

COvcPreviewDlg::COvcPreviewDlg(const DialogTemplate* dialogTemplate, Buttons buttons, const PreviewPaneIds& ids,
                               int helpTopic, const char* helpPage)
    : CModuleDialog(dialogTemplate, buttons, kHelpFile, helpTopic, helpPage), ids_(ids) {}

void COvcPreviewDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  for (const PaneButton& b : PaneButtons(ids_)) static_cast<CVyxSysButton*>(GetDlgItem(b.id))->SetThemeKey(PreviewButtonThemeKey(b.button));
  ShowPatternColors(static_cast<CVyxColor*>(GetDlgItem(ids_.well0)), static_cast<CVyxColor*>(GetDlgItem(ids_.well1)));
}

void COvcPreviewDlg::OnCommand(int id) {
  for (const PaneButton& b : PaneButtons(ids_)) {
    if (id == b.id) {
      RunPreviewButton(b.button, &display_);
      return;
    }
  }
  if (id == ids_.enable) {
    OnPreviewSettingsChanged();
    return;
  }
  CModuleDialog::OnCommand(id);
}

void COvcPreviewDlg::OnValueChanged(QWidget* control) {
  if (control == GetDlgItem(ids_.well0) || control == GetDlgItem(ids_.well1)) OnPreviewSettingsChanged();
}

bool COvcPreviewDlg::PreviewEnabled() const { return Checked(ids_.enable) != 0; }

CVyxPicture* COvcPreviewDlg::Pane() const { return static_cast<CVyxPicture*>(GetDlgItem(ids_.pane)); }

void COvcPreviewDlg::ShowChecker(int width, int height) {
  // A picture of a new size is fitted into the pane again; the same size keeps the pane's zoom.
  const bool refit = Pane()->Picture() != &display_ || display_.GetWidth() != width || display_.GetHeight() != height;
  // The size test above has to come before this call, since Create gives display_ the new size and
  // the comparison would then always match. If Create fails, the pane is not refreshed.
  if (!display_.Create(width, height)) return;
  FillPreviewChecker(&display_, static_cast<CVyxColor*>(GetDlgItem(ids_.well0)),
                     static_cast<CVyxColor*>(GetDlgItem(ids_.well1)));
  if (refit)
    Pane()->SetPictureFitted(&display_);
  else
    Pane()->update();
}

void COvcPreviewDlg::ShowComposed(const CPicture& work, bool blendOver) {
  // An empty work picture leaves the last preview standing.
  if (!work.HasPixels()) return;
  ShowChecker(work.GetWidth(), work.GetHeight());
  if (blendOver)
    BlendPictureOver(&display_, &work);
  else
    PastePictureAt(&display_, 0, 0, work.GetWidth(), work.GetHeight(), &work, 0, 0);
  // The pane holds a pointer to display_, whose pixels changed after ShowChecker refreshed it, so
  // it needs another repaint.
  Pane()->update();
}

uint32_t COvcPreviewDlg::WellColorRef(int which) const {
  uint8_t bgr[3];
  static_cast<CVyxColor*>(GetDlgItem(which == 0 ? ids_.well0 : ids_.well1))->GetColorBytes(bgr);
  return ColorRefOf(bgr);
}
