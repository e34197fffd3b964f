/*
 * Lets the user choose a new size for a picture and resizes it in place. The four size edits
 * mirror one another: a change in one runs PixelsEdited or PercentEdited, which gets a matching
 * set of sizes and hands it to Show to write back, while guard_ keeps those writes from starting
 * another round. Reset loads the stored options and the picture's own size and is what first
 * lowers guard_, so it comes last in OnInitDialog. Apply builds the result aside, asks for the
 * undo snapshot, moves the result into the picture and then filters it.
 */
#include "dialogs/resize_dlg.h"

#include <climits>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/picture_sizes.h"
#include "engine/convolution.h"
#include "picture/resample.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/picture_view.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kSection = "Resize";

const DialogControl kControls[] = {
    {1138, ControlKind::kGroupBox, "Current Dimensions", 20, 14, 110, 36, 0, FrameKind::kGroupTitle},
    {1280, ControlKind::kText, "Width :", 26, 26, 40, 10, kStyleLeft},
    {kResizeCurrentWidth, ControlKind::kText, "xxx", 70, 26, 50, 10, kStyleLeft},
    {1281, ControlKind::kText, "Height :", 26, 37, 40, 10, kStyleLeft},
    {kResizeCurrentHeight, ControlKind::kText, "xxx", 70, 37, 50, 10, kStyleLeft},
    {1139, ControlKind::kGroupBox, "New Dimensions", 20, 54, 110, 76, 0, FrameKind::kGroupTitle},
    {1034, ControlKind::kText, "Width", 26, 68, 30, 10, kStyleLeft},
    {kResizeWidth, ControlKind::kEdit, "", 58, 66, 40, 12},
    {kResizeWidthSpin, ControlKind::kSpin, "", 98, 66, 10, 12},
    {1040, ControlKind::kText, "pixels", 109, 68, 19, 10, kStyleLeft},
    {1035, ControlKind::kText, "Height", 26, 84, 30, 10, kStyleLeft},
    {kResizeHeight, ControlKind::kEdit, "", 58, 82, 40, 12},
    {kResizeHeightSpin, ControlKind::kSpin, "", 98, 82, 10, 12},
    {1044, ControlKind::kText, "pixels", 109, 84, 19, 10, kStyleLeft},
    {1048, ControlKind::kLine, "", 26, 97, 98, 2},
    {1038, ControlKind::kText, "Width", 26, 102, 30, 10, kStyleLeft},
    {kResizeWidthPercent, ControlKind::kEdit, "", 58, 100, 40, 12},
    {kResizeWidthPercentSpin, ControlKind::kSpin, "", 98, 100, 10, 12},
    {1046, ControlKind::kText, "%", 110, 102, 18, 10, kStyleLeft},
    {1039, ControlKind::kText, "Height", 26, 116, 30, 10, kStyleLeft},
    {kResizeHeightPercent, ControlKind::kEdit, "", 58, 114, 40, 12},
    {kResizeHeightPercentSpin, ControlKind::kSpin, "", 98, 114, 10, 12},
    {1047, ControlKind::kText, "%", 110, 116, 18, 10, kStyleLeft},
    {1304, ControlKind::kGroupBox, "Options", 136, 82, 124, 48, 0, FrameKind::kGroupTitle},
    {kResizeExtrapolations, ControlKind::kCheckBox, "Compute Extrapolations", 142, 94, 112, 10},
    {kResizeSmooth, ControlKind::kCheckBox, "Smooth", 142, 105, 50, 10},
    {kResizeSharpen, ControlKind::kCheckBox, "Sharpen", 196, 105, 50, 10},
    {kResizeAspect, ControlKind::kCheckBox, "Maintain aspect ratio", 142, 116, 112, 10},
    {kResizeView, ControlKind::kPictureView, "Image", 136, 14, 110, 64, 0, FrameKind::kSunken},
    {kResizePane.save, ControlKind::kSysButton, "Save Picture", 248, 14, 12, 12},
    {kResizePane.copy, ControlKind::kSysButton, "Copy Picture", 248, 27, 12, 12},
    {kResizePane.view, ControlKind::kSysButton, "View", 248, 40, 12, 12},
    {kResizePane.exportAsNew, ControlKind::kSysButton, "Export as new picture", 248, 53, 12, 12},
    {kResizeReset, ControlKind::kButton, "Reset", 20, 134, 40, 12},
    {kResizeHelp, ControlKind::kSysButton, "Help", 64, 134, 12, 12},
    {kResizeAbout, ControlKind::kSysButton, "About", 78, 134, 12, 12},
    {kResizeApply, ControlKind::kButton, "&Apply", 156, 134, 50, 12, kStyleDisabled},
    {kResizeCancel, ControlKind::kButton, "&Cancel", 210, 134, 50, 12},
    {kResizeX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Resize", 270, 152, 0, "Ms Sans Serif", 8, kControls};

constexpr DialogHelp kHelp{"book5.hlp", 5, "book5/resize.htm"};

// These three arrays run in parallel: entry i of each belongs to the same check box. Reset and
// Apply both walk them with a fixed count of 4, so a new option needs an entry in each array and a
// new count in both loops.
constexpr const char* kOptionNames[] = {"Extrapolations", "Smooth", "Sharpen", "AspectRatio"};
constexpr int kOptionIds[] = {kResizeExtrapolations, kResizeSmooth, kResizeSharpen, kResizeAspect};
constexpr int kOptionDefaults[] = {1, 0, 0, 1};

CVyxEdit* EditOf(const CVyxWindow& window, int id) { return dynamic_cast<CVyxEdit*>(window.GetDlgItem(id)); }

}  // namespace

CResizeDlg::CResizeDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CResizeDlg::~CResizeDlg() = default;

void CResizeDlg::Attach(CPicture* picture, std::function<bool(int width, int height)> saveUndo) {
  picture_ = picture;
  saveUndo_ = std::move(saveUndo);
  show();
}

int CResizeDlg::Run(CPicture* picture, std::function<bool(int width, int height)> saveUndo) {
  picture_ = picture;
  saveUndo_ = std::move(saveUndo);
  return DoModal();
}

void CResizeDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Orvex Ky - Resize");
  if (auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kResizeView))) view->SetPicture(picture_, 1, 1);
  const int help[] = {kResizeHelp};
  SetPictureButtonKeys(*this, kResizePane, help, kResizeAbout);
  dynamic_cast<CVyxText*>(GetDlgItem(kResizeCurrentWidth))->setText(QString::number(picture_->GetWidth()));
  dynamic_cast<CVyxText*>(GetDlgItem(kResizeCurrentHeight))->setText(QString::number(picture_->GetHeight()));
  // The third value is both the top of the spin's range and the mark of the row's kind:
  // kMaxPictureSide means pixels, 100 means percent. The last value is true for the width rows.
  const std::tuple<int, int, int, bool> rows[] = {{kResizeWidth, kResizeWidthSpin, kMaxPictureSide, true},
                                                  {kResizeHeight, kResizeHeightSpin, kMaxPictureSide, false},
                                                  {kResizeWidthPercent, kResizeWidthPercentSpin, 100, true},
                                                  {kResizeHeightPercent, kResizeHeightPercentSpin, 100, false}};
  for (auto [edit, spin, top, width] : rows) {
    auto* box = EditOf(*this, edit);
    auto* arrows = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spin));
    arrows->SetBuddy(box);
    arrows->SetRange(1, top);
    // The percent spins step up to the current size, but larger percentages, and fractions, may be
    // typed: the pixel sizes they give are held instead.
    if (top != kMaxPictureSide) {
      box->SetDecimal(true);
      box->SetRange(1, INT_MAX);
    }
    const bool pixels = top == kMaxPictureSide;
    // guard_ is still true from its initialiser while the rows are wired, so a text change made by
    // this set-up returns at once from the handlers. The bindings are captured by value because
    // they are gone when the signal fires.
    QObject::connect(box, &QLineEdit::textChanged, this, [this, pixels, width = width, edit = edit] {
      pixels ? PixelsEdited(width, edit) : PercentEdited(width, edit);
    });
  }
  Reset();
}

// Writes one matching set of sizes into the four edits. The old guard_ is put back rather than
// cleared, so that Reset, which raises it before calling here, still has it raised afterwards.
void CResizeDlg::Show(int width, int height, int widthPercent, int heightPercent, int typing, bool ratioKept) {
  const bool was = guard_;
  guard_ = true;
  const std::pair<int, int> values[] = {{kResizeWidth, width},
                                        {kResizeHeight, height},
                                        {kResizeWidthPercent, widthPercent},
                                        {kResizeHeightPercent, heightPercent}};
  // The edit being typed in keeps its text (the limits apply where its value is used), unless keeping the
  // ratio gave it another value than its own.
  for (auto [id, value] : values) {
    CVyxEdit* edit = EditOf(*this, id);
    const bool keep = id == typing && !(ratioKept && edit->GetInt() != value);
    // An edit that already shows the value is not rewritten. The empty test is needed because a
    // blank edit can read as the same number as the value and would otherwise stay blank.
    if (!keep && (edit->GetInt() != value || edit->text().isEmpty())) edit->SetInt(value);
  }
  guard_ = was;
}

// guard_ goes up first so that the boxes and edits can be filled without a recalculation or an
// enabled Apply, and comes down for the user's input once they agree.
void CResizeDlg::Reset() {
  guard_ = true;
  for (int i = 0; i < 4; ++i)
    dynamic_cast<CVyxCheckBox*>(GetDlgItem(kOptionIds[i]))->SetCheck(ReadSettingInt(kSection, kOptionNames[i], kOptionDefaults[i]) != 0);
  Show(picture_->GetWidth(), picture_->GetHeight(), 100, 100);
  guard_ = false;
  GetDlgItem(kResizeApply)->setEnabled(false);
}

bool CResizeDlg::Checked(int id) const { return dynamic_cast<CVyxCheckBox*>(GetDlgItem(id))->GetCheck() != 0; }

// `width` tells which side leads. For a 640 by 480 picture with the ratio kept, a typed width of
// 333 gives a height of 333 * 480 / 640 = 249.75, shown as 249, and both percentages become 52.
// With the ratio off the height stays as it was.
void CResizeDlg::PixelsEdited(bool width, int typing) {
  if (guard_) return;
  // An emptied edit is left for the typing to go on; it counts as 1 where it is used.
  const ResizeValues values = ResizeFromPixels({picture_->GetWidth(), picture_->GetHeight()},
                                               EditOf(*this, kResizeWidth)->GetInt(),
                                               EditOf(*this, kResizeHeight)->GetInt(), width, Checked(kResizeAspect));
  Show(values.width, values.height, values.widthPercent, values.heightPercent, typing, Checked(kResizeAspect));
  GetDlgItem(kResizeApply)->setEnabled(true);
}

// The percentages are read with GetFloat, so a typed fraction counts although Show writes whole
// percentages. For 640 by 480 with the ratio kept, a width of 50 percent gives 320 by 240.
void CResizeDlg::PercentEdited(bool width, int typing) {
  if (guard_) return;
  const ResizeValues values = ResizeFromPercent(
      {picture_->GetWidth(), picture_->GetHeight()}, EditOf(*this, kResizeWidthPercent)->GetFloat(),
      EditOf(*this, kResizeHeightPercent)->GetFloat(), width, Checked(kResizeAspect));
  Show(values.width, values.height, values.widthPercent, values.heightPercent, typing, Checked(kResizeAspect));
  GetDlgItem(kResizeApply)->setEnabled(true);
}

void CResizeDlg::Apply() {
  platform::WaitCursorScope wait;
  // An edit may still show text outside the limits, such as a 0 left in the height, because Show
  // does not always rewrite the one being typed in. The clamp is therefore needed here.
  const int w = ClampPictureSide(EditOf(*this, kResizeWidth)->GetInt());
  const int h = ClampPictureSide(EditOf(*this, kResizeHeight)->GetInt());
  const ProgressOps* progress = platform::Ui().MainWindowProgress();
  // The resized picture is made beside the picture, and the change readied (the undo snapshot taken) only
  // once it is whole: a picture or snapshot refused for want of memory leaves the picture and its undo steps
  // as they were.
  PictureRefusalWatch refusals;
  int done = 0;
  {
    const platform::BusyScope busy;
    CPicture resized;
    done = Checked(kResizeExtrapolations) ? ResizePictureWithAlphaInto(&resized, picture_, w, h, progress)
                                          : ScalePictureWithAlphaInto(&resized, picture_, w, h, progress);
    // The snapshot callback runs while picture_ still holds its old pixels and size, which is what
    // an undo step needs, so it has to stay ahead of Take.
    if (done && saveUndo_ && !saveUndo_(resized.GetWidth(), resized.GetHeight())) done = 0;
    if (done) {
      picture_->Take(resized);
      static constexpr double kSmooth[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
      static constexpr double kSharpen[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
      // The filters work on the picture itself, after the snapshot, so the one undo step covers
      // the resize and both filters.
      if (Checked(kResizeSmooth)) ApplyConvolution(picture_, 3, 3, kSmooth);
      if (Checked(kResizeSharpen)) ApplyConvolution(picture_, 3, 3, kSharpen);
      // The options are stored once the resize has succeeded, so Cancel or a refusal keeps the
      // earlier ones.
      for (int i = 0; i < 4; ++i) WriteSettingInt(kSection, kOptionNames[i], Checked(kOptionIds[i]) ? 1 : 0);
    }
  }
  if (!done) ShowOutOfMemory(refusals.Refused());
  EndDialog(done ? 1 : 2);
}

void CResizeDlg::OnCommand(int id) {
  // The pane's buttons act on the picture being resized: there is no separate preview of the result.
  if (RunPaneButton(kResizePane, id, picture_)) return;
  switch (id) {
    case kResizeHelp: ShowDialogHelp(kHelp); break;
    case kResizeAbout: ShowAboutBox(); break;
    case kResizeApply: Apply(); break;
    case kResizeCancel:
    case kResizeX: EndDialog(2); break;
    case kResizeReset: Reset(); break;
    case kResizeAspect:
      // Checking it makes the height percentage follow the width's.
      if (Checked(kResizeAspect)) PercentEdited(true, 0);
      [[fallthrough]];
    case kResizeExtrapolations:
    case kResizeSmooth:
    case kResizeSharpen:
      if (!guard_) GetDlgItem(kResizeApply)->setEnabled(true);
      break;
    default: break;
  }
}
