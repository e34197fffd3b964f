/*
 * Shows how many distinct colours a picture holds beside the maximum for its bit count. Run and
 * Attach both store the picture before the window appears, because OnInitDialog reads it for the
 * preview and the maximum. Initialisation ends by queueing CountColors, which fills in the unique
 * count once the event loop runs. Commands are offered to the shared pane buttons first and then
 * to the dialog's own switch. The picture is borrowed, so it must stay alive while the dialog uses
 * it.
 */
#include "dialogs/count_colors_dlg.h"

#include <QTimer>

#include "dialogs/color_count.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/histogram_dlg.h"
#include "dialogs/dialog_services.h"
#include "platform/ui_hooks.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

// The two number fields start empty: OnInitDialog fills the maximum and CountColors the unique
// count. Each shares its vertical position, 20 or 34, with its caption.
const DialogControl kControls[] = {
    {1138, ControlKind::kGroupBox, "Information", 18, 8, 150, 44, 0, FrameKind::kGroupTitle},
    {1172, ControlKind::kText, "Maximum number of colors", 24, 20, 96, 10, kStyleLeft},
    {kCountMaximum, ControlKind::kText, "", 120, 20, 44, 10, kStyleRight},
    {1171, ControlKind::kText, "Number of unique colors", 24, 34, 96, 10, kStyleLeft},
    {kCountUnique, ControlKind::kText, "", 120, 34, 44, 10, kStyleRight},
    {kCountHistogram, ControlKind::kButton, "&View Histogram...", 18, 58, 80, 12},
    {kCountPreview, ControlKind::kPictureView, "Preview", 176, 8, 100, 90, 0, FrameKind::kSunken},
    {kCountSave, ControlKind::kSysButton, "Save", 176, 102, 14, 14},
    {kCountCopy, ControlKind::kSysButton, "Copy to clipboard", 192, 102, 14, 14},
    {kCountView, ControlKind::kSysButton, "View", 208, 102, 14, 14},
    {kCountExport, ControlKind::kSysButton, "Export as new picture", 224, 102, 14, 14},
    {kCountHelp, ControlKind::kSysButton, "Help", 18, 102, 14, 14},
    {kCountAbout, ControlKind::kSysButton, "Help", 34, 102, 14, 14},
    {kCountClose, ControlKind::kButton, "&Close", 118, 102, 50, 12},
    {kCountX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
// The same four ids serve the glyph setup in OnInitDialog and the dispatch in OnCommand, so the
// two cannot drift apart.
constexpr PicturePaneButtons kPane{kCountSave, kCountCopy, kCountView, kCountExport};
const DialogTemplate kTemplate{"Orvex Ky", 284, 122, 0, "Ms Sans Serif", 8, kControls};

}  // namespace

CCountColorsDlg::CCountColorsDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

int CCountColorsDlg::Run(CPicture* picture) {
  picture_ = picture;
  return DoModal();
}

void CCountColorsDlg::Attach(CPicture* picture) {
  picture_ = picture;
  show();
}

void CCountColorsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  Item<CVyxPicture>(this, kCountPreview)->SetPicture(picture_, 1, 1);
  AddPanel(GetDlgItem(kCountPreview), "Picture");
  SetPictureButtonKeys(*this, kPane, std::array{int{kCountHelp}}, kCountAbout);
  // Without a picture the bit count is taken as 0, so the maximum field is still filled.
  const int bits = picture_ != nullptr ? picture_->GetBitCount() : 0;
  Item<CVyxText>(this, kCountMaximum)->SetText(QString::number(MaximumColorCount(bits)));
  SetTitle("Orvex Ky");
  // The window shows first; the count then runs on this thread with the progress bar.
  QTimer::singleShot(0, this, [this] { CountColors(); });
}

void CCountColorsDlg::CountColors() {
  // Without a picture the unique field stays empty instead of showing 0.
  if (picture_ == nullptr) return;
  {
    // The inner block ends the busy state before a message box can open below.
    const platform::BusyScope busy;
    count_ = CountUniqueColors(*picture_, platform::Ui().MainWindowProgress());
  }
  // A negative count means the counter ran out of memory. It is reset to 0, so Count() and the
  // field show 0 after the message.
  if (count_ < 0) {
    count_ = 0;
    ShowOutOfMemory();
  }
  Item<CVyxText>(this, kCountUnique)->SetText(QString::number(count_));
}

void CCountColorsDlg::OnCommand(int id) {
  // The buttons act on the picture the preview holds, not on picture_ directly.
  auto* view = Item<CVyxPicture>(this, kCountPreview);
  CPicture* shown = view != nullptr ? view->Picture() : nullptr;
  // A pane button is finished here; the switch sees just the ids the pane does not own.
  if (RunPaneButton(kPane, id, shown)) return;
  switch (id) {
    case kCountHistogram: {
      // A local dialog run modally: it is gone before control returns to this window.
      CHistogramDlg histogram(nullptr);
      histogram.Run(shown);
      break;
    }
    case kCountHelp: ShowDialogHelp({"book5.hlp", 36, "book5/countcolors.htm"}); break;
    case kCountAbout: ShowAboutBox(); break;
    case kCountClose:
    case kCountX: EndDialog(2); break;
    default: break;
  }
}
