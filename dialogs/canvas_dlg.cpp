/*
 * Cuts or extends a picture to a new canvas of a chosen size, centre and background colour, with a
 * live preview. Attach or Run stores the picture, colour and undo callback, which must happen
 * before OnInitDialog reads them. Edits, anchors and the colour well then bring the related
 * controls into line and end in Build, which renders into canvas_ and leaves the picture alone.
 * Only Apply changes the picture: it builds once more as final, takes the undo snapshot and hands
 * the canvas over. While guard_ is set, values written by the code are not taken for user edits,
 * and refused_ stops further building after a failure.
 */
#include "dialogs/canvas_dlg.h"

#include <QMouseEvent>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/picture_sizes.h"
#include "picture/picture_painters.h"
#include "platform/ui_hooks.h"
#include "vyx/color_well.h"
#include "vyx/picture_part.h"
#include "vyx/picture_view.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// An anchor: the part of the picture it keeps, pressed like a button.
class CAnchorButton : public CVyxPicturePart {
 public:
  CAnchorButton(QWidget* parent, std::function<void()> pressed) : CVyxPicturePart(parent), pressed_(std::move(pressed)) {}

 protected:
  // Acts on release and only inside the button, so a press can be abandoned by dragging off it.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) pressed_();
  }

 private:
  std::function<void()> pressed_;
};

// Each row gives id, kind, text, position and size, then optional style and frame. A spin button
// starts where its edit box ends, as 70 + 32 = 102 for the width. The nine anchors run row by row
// from the top left, and their index in kCanvasAnchors is the code passed to Anchor and SetPart,
// so the order must stay.
const DialogControl kControls[] = {
    {1138, ControlKind::kGroupBox, "Current Dimensions", 20, 14, 100, 34, 0, FrameKind::kGroupTitle},
    {1034, ControlKind::kText, "Width :", 26, 25, 40, 10, kStyleLeft},
    {kCanvasCurrentWidth, ControlKind::kText, "", 70, 25, 40, 10, kStyleLeft},
    {1035, ControlKind::kText, "Height :", 26, 36, 40, 10, kStyleLeft},
    {kCanvasCurrentHeight, ControlKind::kText, "", 70, 36, 40, 10, kStyleLeft},
    {1139, ControlKind::kGroupBox, "New Dimensions", 20, 52, 226, 84, 0, FrameKind::kGroupTitle},
    {1036, ControlKind::kText, "Width", 70, 62, 40, 10, kStyleCenter},
    {1037, ControlKind::kText, "Height", 114, 62, 40, 10, kStyleCenter},
    {1040, ControlKind::kText, "X Center", 158, 62, 40, 10, kStyleCenter},
    {1041, ControlKind::kText, "Y Center", 202, 62, 40, 10, kStyleCenter},
    {1044, ControlKind::kText, "Pixels", 26, 76, 40, 10, kStyleLeft},
    {kCanvasWidth, ControlKind::kEdit, "", 70, 74, 32, 12},
    {kCanvasWidthSpin, ControlKind::kSpin, "", 102, 74, 9, 12},
    {kCanvasHeight, ControlKind::kEdit, "", 114, 74, 32, 12},
    {kCanvasHeightSpin, ControlKind::kSpin, "", 146, 74, 9, 12},
    {kCanvasCentreX, ControlKind::kEdit, "", 158, 74, 32, 12},
    {kCanvasCentreXSpin, ControlKind::kSpin, "", 190, 74, 9, 12},
    {kCanvasCentreY, ControlKind::kEdit, "", 202, 74, 32, 12},
    {kCanvasCentreYSpin, ControlKind::kSpin, "", 234, 74, 9, 12},
    {1318, ControlKind::kLine, "", 26, 92, 214, 2},
    {1045, ControlKind::kText, "%", 26, 100, 40, 10, kStyleLeft},
    {kCanvasWidthPercent, ControlKind::kEdit, "", 70, 98, 32, 12},
    {kCanvasWidthPercentSpin, ControlKind::kSpin, "", 102, 98, 9, 12},
    {kCanvasHeightPercent, ControlKind::kEdit, "", 114, 98, 32, 12},
    {kCanvasHeightPercentSpin, ControlKind::kSpin, "", 146, 98, 9, 12},
    {kCanvasCentreXPercent, ControlKind::kEdit, "", 158, 98, 32, 12},
    {kCanvasCentreXPercentSpin, ControlKind::kSpin, "", 190, 98, 9, 12},
    {kCanvasCentreYPercent, ControlKind::kEdit, "", 202, 98, 32, 12},
    {kCanvasCentreYPercentSpin, ControlKind::kSpin, "", 234, 98, 9, 12},
    {1304, ControlKind::kGroupBox, "Background Color", 20, 140, 226, 30, 0, FrameKind::kGroupTitle},
    {1054, ControlKind::kText, "Red", 26, 154, 20, 10, kStyleLeft},
    {kCanvasRed, ControlKind::kEdit, "", 46, 152, 26, 12},
    {kCanvasRedSpin, ControlKind::kSpin, "", 72, 152, 9, 12},
    {1056, ControlKind::kText, "Green", 86, 154, 24, 10, kStyleLeft},
    {kCanvasGreen, ControlKind::kEdit, "", 110, 152, 26, 12},
    {kCanvasGreenSpin, ControlKind::kSpin, "", 136, 152, 9, 12},
    {1057, ControlKind::kText, "Blue", 150, 154, 20, 10, kStyleLeft},
    {kCanvasBlue, ControlKind::kEdit, "", 170, 152, 26, 12},
    {kCanvasBlueSpin, ControlKind::kSpin, "", 196, 152, 9, 12},
    {kCanvasWell, ControlKind::kColorWell, "", 212, 152, 28, 12},
    {kCanvasAnchors[0], ControlKind::kPicturePart, "LeftUp", 128, 14, 12, 10},
    {kCanvasAnchors[1], ControlKind::kPicturePart, "Up", 142, 14, 12, 10},
    {kCanvasAnchors[2], ControlKind::kPicturePart, "RightUp", 156, 14, 12, 10},
    {kCanvasAnchors[3], ControlKind::kPicturePart, "Left", 128, 26, 12, 10},
    {kCanvasAnchors[4], ControlKind::kPicturePart, "Middle", 142, 26, 12, 10},
    {kCanvasAnchors[5], ControlKind::kPicturePart, "Right", 156, 26, 12, 10},
    {kCanvasAnchors[6], ControlKind::kPicturePart, "LeftBottom", 128, 38, 12, 10},
    {kCanvasAnchors[7], ControlKind::kPicturePart, "Bottom", 142, 38, 12, 10},
    {kCanvasAnchors[8], ControlKind::kPicturePart, "RightBottom", 156, 38, 12, 10},
    {kCanvasPreview, ControlKind::kPictureView, "Preview", 20, 176, 210, 58, 0, FrameKind::kSunken},
    {kCanvasPane.save, ControlKind::kSysButton, "Save Picture", 234, 176, 12, 12},
    {kCanvasPane.copy, ControlKind::kSysButton, "Copy Picture", 234, 189, 12, 12},
    {kCanvasPane.view, ControlKind::kSysButton, "View Picture", 234, 202, 12, 12},
    {kCanvasPane.exportAsNew, ControlKind::kSysButton, "Export as new picture", 234, 215, 12, 12},
    {kCanvasReset, ControlKind::kButton, "Reset", 20, 238, 40, 12},
    {kCanvasHelp, ControlKind::kSysButton, "Help", 64, 238, 12, 12},
    {kCanvasAbout, ControlKind::kSysButton, "About", 78, 238, 12, 12},
    {kCanvasApply, ControlKind::kButton, "&Apply", 142, 238, 50, 12},
    {kCanvasCancel, ControlKind::kButton, "&Cancel", 196, 238, 50, 12},
    {kCanvasX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
constexpr DialogHelp kHelp{"book5.hlp", 4, "book5/canvas.htm"};
const DialogTemplate kTemplate{"Canvas", 254, 256, 0, "Ms Sans Serif", 8, kControls};

// Red, green, blue: the loops that fill these boxes pair them by index with channel arrays in the
// same order.
constexpr int kColourEdits[] = {kCanvasRed, kCanvasGreen, kCanvasBlue};

}  // namespace

CCanvasDlg::CCanvasDlg(QWidget* parent)
    : CVyxWindow(&kTemplate, parent, [this](const DialogControl& control, QWidget* owner) -> QWidget* {
        // Only the anchors are made here; null is returned for every other id. The code is
        // captured by value because the button is pressed long after the loop variable is gone,
        // and this is merely stored while the base class is still being constructed.
        for (int code = 0; code < 9; ++code)
          if (control.id == kCanvasAnchors[code]) return new CAnchorButton(owner, [this, code] { Anchor(code); });
        return nullptr;
      }) {}

CCanvasDlg::~CCanvasDlg() = default;

// Shows the window and returns while it is still open. The picture is held by plain pointer, so it
// must stay alive for as long as the window can use it.
void CCanvasDlg::Attach(CPicture* picture, uint32_t background, std::function<bool(int width, int height)> saveUndo) {
  picture_ = picture;
  background_ = background;
  saveUndo_ = std::move(saveUndo);
  show();
}

// Blocks until the dialog ends, which happens with 1 after a successful Apply and with 2 on cancel
// or when the canvas could not be built. The canvas is cleared afterwards so that its pixels are
// not kept between runs.
int CCanvasDlg::Run(CPicture* picture, uint32_t background, std::function<bool(int width, int height)> saveUndo) {
  picture_ = picture;
  background_ = background;
  saveUndo_ = std::move(saveUndo);
  const int result = DoModal();
  canvas_.Clear();
  return result;
}

// The cast is not checked, so the id must belong to an edit box and the controls must already
// exist.
int CCanvasDlg::Value(int id) const { return dynamic_cast<CVyxEdit*>(GetDlgItem(id))->GetInt(); }

// Setting the text fires textChanged, which would lead back into Edited; the guard makes that call
// return at once. The earlier state is restored rather than cleared, so a caller such as Reset
// that holds the guard across several writes keeps it.
void CCanvasDlg::SetValue(int id, int value) {
  const bool was = guard_;
  guard_ = true;
  dynamic_cast<CVyxEdit*>(GetDlgItem(id))->SetInt(value);
  guard_ = was;
}

void CCanvasDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  const int help[] = {kCanvasHelp};
  SetPictureButtonKeys(*this, kCanvasPane, help, kCanvasAbout);
  dynamic_cast<CVyxText*>(GetDlgItem(kCanvasCurrentWidth))->setText(QString::number(picture_->GetWidth()));
  dynamic_cast<CVyxText*>(GetDlgItem(kCanvasCurrentHeight))->setText(QString::number(picture_->GetHeight()));
  // The background has red in its lowest byte, then green, then blue: 0x0080FF gives 255, 128 and
  // 0.
  const int channels[] = {static_cast<int>(background_ & 0xFF), static_cast<int>(background_ >> 8 & 0xFF),
                          static_cast<int>(background_ >> 16 & 0xFF)};
  for (int i = 0; i < 3; ++i) SetValue(kColourEdits[i], channels[i]);
  dynamic_cast<CVyxColor*>(GetDlgItem(kCanvasWell))->SetColor(background_ & 0xFFFFFF);
  // The centre may be negative or lie past the picture, so the canvas can be placed partly outside
  // it; sizes start at 0.
  const std::tuple<int, int, int, int> spins[] = {
      {kCanvasWidth, kCanvasWidthSpin, 0, kMaxPictureSide},
      {kCanvasHeight, kCanvasHeightSpin, 0, kMaxPictureSide},
      {kCanvasCentreX, kCanvasCentreXSpin, -kMaxPictureSide, kMaxPictureSide},
      {kCanvasCentreY, kCanvasCentreYSpin, -kMaxPictureSide, kMaxPictureSide},
      {kCanvasWidthPercent, kCanvasWidthPercentSpin, 0, 3200},
      {kCanvasHeightPercent, kCanvasHeightPercentSpin, 0, 3200},
      {kCanvasCentreXPercent, kCanvasCentreXPercentSpin, -3200, 3200},
      {kCanvasCentreYPercent, kCanvasCentreYPercentSpin, -3200, 3200},
      {kCanvasRed, kCanvasRedSpin, 0, 255},
      {kCanvasGreen, kCanvasGreenSpin, 0, 255},
      {kCanvasBlue, kCanvasBlueSpin, 0, 255}};
  for (auto [edit, spin, low, high] : spins) {
    auto* box = dynamic_cast<CVyxEdit*>(GetDlgItem(edit));
    auto* arrows = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spin));
    arrows->SetBuddy(box);
    arrows->SetRange(low, high);
    // The id is copied into the lambda because the loop's binding ends with each pass, while the
    // connection lasts as long as the edit box and the dialog.
    QObject::connect(box, &QLineEdit::textChanged, this, [this, id = edit] { Edited(id); });
  }
  // Runs after the well has its colour, since Build reads the background from there, and before
  // the preview is given canvas_, so that there is a canvas to show.
  Reset();
  if (auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kCanvasPreview))) view->SetPicture(&canvas_, 1, 1);
  SetTitle("Orvex Ky - Canvas");
}

// Starts with a third of the picture around its middle: 900 by 600 gives a canvas of 300 by 200
// centred at 450, 300. The guard is held throughout, so the four writes cause one build and not
// one each. The background colour stays as the user left it.
void CCanvasDlg::Reset() {
  guard_ = true;
  const int w = picture_->GetWidth();
  const int h = picture_->GetHeight();
  SetValue(kCanvasWidth, w / 3);
  SetValue(kCanvasHeight, h / 3);
  SetValue(kCanvasCentreX, w / 2);
  SetValue(kCanvasCentreY, h / 2);
  Percentages();
  Build(false);
  guard_ = false;
}

// Derives the percent boxes from the pixel boxes, so those must be written first. Sizes are
// measured against the picture but centres against the new canvas: a centre of 450 on a canvas 300
// wide reads 150 percent.
void CCanvasDlg::Percentages() {
  SetValue(kCanvasWidthPercent, SizePercent(Value(kCanvasWidth), picture_->GetWidth()));
  SetValue(kCanvasHeightPercent, SizePercent(Value(kCanvasHeight), picture_->GetHeight()));
  SetValue(kCanvasCentreXPercent, SizePercent(Value(kCanvasCentreX), Value(kCanvasWidth)));
  SetValue(kCanvasCentreYPercent, SizePercent(Value(kCanvasCentreY), Value(kCanvasHeight)));
}

// Renders the canvas from the current controls and refreshes the preview and the anchors. False
// means the failure has already been reported and the dialog told to end, so callers just return.
bool CCanvasDlg::Build(bool final) {
  if (refused_) return false;
  uint8_t bgr[3];
  dynamic_cast<CVyxColor*>(GetDlgItem(kCanvasWell))->GetColorBytes(bgr);
  const PictureSize size{Value(kCanvasWidth), Value(kCanvasHeight)};
  // Noted before BuildCanvas replaces the canvas, because the preview is told below whether the
  // size has changed.
  const PictureSize old{canvas_.GetWidth(), canvas_.GetHeight()};
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kCanvasPreview));
  PictureRefusalWatch refusals;
  if (!BuildCanvas(&canvas_, *picture_, size, {Value(kCanvasCentreX), Value(kCanvasCentreY)}, bgr, final)) {
    // The preview lets go of the canvas before the message appears, so a repaint behind the
    // message does not draw from a failed build.
    if (view) view->ShowPicture(nullptr, 1);
    ShowOutOfMemory(refusals.Refused());
    refused_ = true;
    // Ends with the same result as a cancel, as the picture has not been changed.
    EndDialog(2);
    return false;
  }
  if (view) view->ShowPicture(&canvas_, old.width != canvas_.GetWidth() || old.height != canvas_.GetHeight());
  // The part an anchor shows depends on the canvas size, so all nine are updated after each build.
  for (int code = 0; code < 9; ++code)
    if (auto* part = dynamic_cast<CVyxPicturePart*>(GetDlgItem(kCanvasAnchors[code])))
      part->SetPart(code, picture_, canvas_.GetWidth(), canvas_.GetHeight(), code);
  return true;
}

// Converts from whichever group the user typed in to its counterpart, then rebuilds. The percent
// cases do not call Percentages, so the box being typed in is not rewritten under the user's
// hands.
void CCanvasDlg::Edited(int id) {
  if (guard_) return;
  const int w = picture_->GetWidth();
  const int h = picture_->GetHeight();
  switch (id) {
    case kCanvasWidthPercent:
    case kCanvasHeightPercent:
      SetValue(kCanvasWidth, PercentOfSize(w, Value(kCanvasWidthPercent)));
      SetValue(kCanvasHeight, PercentOfSize(h, Value(kCanvasHeightPercent)));
      break;
    case kCanvasCentreXPercent:
    case kCanvasCentreYPercent:
      // The opposite of the step in Percentages, with the canvas as the whole: 150 percent of a
      // width of 300 is a centre of 450.
      SetValue(kCanvasCentreX, PercentOfSize(Value(kCanvasWidth), Value(kCanvasCentreXPercent)));
      SetValue(kCanvasCentreY, PercentOfSize(Value(kCanvasHeight), Value(kCanvasCentreYPercent)));
      break;
    case kCanvasRed:
    case kCanvasGreen:
    case kCanvasBlue: {
      // Typed text can exceed a byte, and an unclamped 300 would spill into the next channel when
      // shifted and combined; it is held to 255 instead.
      const auto channel = [this](int edit) { return static_cast<uint32_t>(std::clamp(Value(edit), 0, 255)); };
      dynamic_cast<CVyxColor*>(GetDlgItem(kCanvasWell))
          ->SetColor(channel(kCanvasRed) | channel(kCanvasGreen) << 8 | channel(kCanvasBlue) << 16);
      break;
    }
    default:
      Percentages();
      break;
  }
  Build(false);
}

// The sizes are clamped because the boxes may hold a typed number outside the permitted sides.
// SetValue suppresses Edited, so the percentages and the preview have to be updated here.
void CCanvasDlg::Anchor(int code) {
  const CanvasPoint centre = CanvasAnchorCentre(code, {picture_->GetWidth(), picture_->GetHeight()},
                                                {ClampPictureSide(Value(kCanvasWidth)), ClampPictureSide(Value(kCanvasHeight))});
  SetValue(kCanvasCentreX, centre.x);
  SetValue(kCanvasCentreY, centre.y);
  Percentages();
  Build(false);
}

// Carries a colour picked in the well to the three number boxes, the reverse of the colour case in
// Edited. Edit boxes report through textChanged, so every control but the well is ignored here.
void CCanvasDlg::OnValueChanged(QWidget* control) {
  if (guard_ || ControlId(control) != kCanvasWell) return;
  int rgb[3];
  dynamic_cast<CVyxColor*>(control)->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
  for (int i = 0; i < 3; ++i) SetValue(kColourEdits[i], rgb[i]);
  Build(false);
}

void CCanvasDlg::Apply() {
  platform::WaitCursorScope wait;
  if (!Build(true)) return;
  // The canvas is made whole, file texts included, before the undo snapshot: the picture takes its pixels
  // over, and nothing can fail after the snapshot.
  CopyPictureTexts(&canvas_, picture_);
  PictureRefusalWatch refusals;
  // The callback receives the new size. Without a callback no snapshot is taken; if it returns
  // false, the error is shown and the dialog stays open with the picture unchanged.
  if (saveUndo_ && !saveUndo_(canvas_.GetWidth(), canvas_.GetHeight())) {
    ShowOutOfMemory(refusals.Refused());
    return;
  }
  // Must come after the snapshot, since this is the step that replaces the picture's contents.
  picture_->Take(canvas_);
  EndDialog(1);
}

void CCanvasDlg::OnCommand(int id) {
  // The pane buttons come first and work on the canvas as last built, so saving or copying gives
  // the new canvas and not the original picture.
  if (RunPaneButton(kCanvasPane, id, &canvas_)) return;
  switch (id) {
    case kCanvasHelp: ShowDialogHelp(kHelp); break;
    case kCanvasAbout: ShowAboutBox(); break;
    case kCanvasApply: Apply(); break;
    case kCanvasCancel:
    case kCanvasX: EndDialog(2); break;
    case kCanvasReset: Reset(); break;
    default: break;
  }
}
