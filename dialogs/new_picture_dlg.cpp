/*
 * Asks for the name, size and fill colour of a new picture and creates it. OnInitDialog loads the
 * last choices from the settings, and each change of a side runs ShowMemory, which updates the
 * memory text. Ok stores the choices, allocates and fills a CPicture and moves it into result_
 * before ending the dialog with 1; Run returns that picture and gives null for other codes. The
 * caller's untitled counter is shared through a pointer and advances when the suggested name is
 * kept.
 */
#include "dialogs/new_picture_dlg.h"

#include <QString>

#include <array>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/picture_sizes.h"
#include "picture/number_texts.h"
#include "picture/picture_painters.h"
#include "picture/settings.h"
#include "vyx/check_box.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kSection = "NewPicture";

// The four disabled wells just display their colours; the custom well is the one left enabled for
// picking. The caption of the memory row is a placeholder that ShowMemory overwrites at opening.
const DialogControl kControls[] = {
    {1343, ControlKind::kGroupBox, "Image properties", 20, 14, 150, 76, 0, FrameKind::kGroupTitle},
    {1058, ControlKind::kText, "Name", 26, 28, 40, 10, kStyleLeft},
    {kNewPictureName, ControlKind::kEdit, "", 70, 26, 94, 12},
    {1054, ControlKind::kText, "Width", 26, 44, 40, 10, kStyleLeft},
    {kNewPictureWidth, ControlKind::kEdit, "", 70, 42, 50, 12},
    {kNewPictureWidthSpin, ControlKind::kSpin, "", 120, 42, 10, 12},
    {1062, ControlKind::kText, "Height", 26, 60, 40, 10, kStyleLeft},
    {kNewPictureHeight, ControlKind::kEdit, "", 70, 58, 50, 12},
    {kNewPictureHeightSpin, ControlKind::kSpin, "", 120, 58, 10, 12},
    {1171, ControlKind::kText, "Mem. Size :", 26, 76, 40, 10, kStyleLeft},
    {kNewPictureMemory, ControlKind::kText, "x xxx XX ( xxx xxx xxx XX )", 70, 76, 96, 10, kStyleLeft},
    {1061, ControlKind::kGroupBox, "Background Color", 176, 14, 140, 76, 0, FrameKind::kGroupTitle},
    {kNewPictureForeground, ControlKind::kRadio, "Foreground Color", 182, 26, 90, 10, kStyleGroup},
    {kNewPictureBackground, ControlKind::kRadio, "Background Color", 182, 38, 90, 10},
    {kNewPictureWhite, ControlKind::kRadio, "White", 182, 50, 90, 10},
    {kNewPictureBlack, ControlKind::kRadio, "Black", 182, 62, 90, 10},
    {kNewPictureCustom, ControlKind::kRadio, "Custom Color", 182, 74, 90, 10},
    {kNewPictureForeSwatch, ControlKind::kColorWell, "", 286, 26, 22, 10, kStyleDisabled | kStyleGroup},
    {kNewPictureBackSwatch, ControlKind::kColorWell, "", 286, 38, 22, 10, kStyleDisabled},
    {kNewPictureWhiteSwatch, ControlKind::kColorWell, "", 286, 50, 22, 10, kStyleDisabled},
    {kNewPictureBlackSwatch, ControlKind::kColorWell, "", 286, 62, 22, 10, kStyleDisabled},
    {kNewPictureCustomWell, ControlKind::kColorWell, "", 286, 74, 22, 10},
    {kNewPictureHelpGlyph, ControlKind::kSysButton, "Help", 124, 2, 11, 11},
    {kNewPictureAbout, ControlKind::kSysButton, "About", 138, 2, 11, 11},
    {kNewPictureHelp, ControlKind::kButton, "&Help...", 156, 2, 50, 11},
    {kNewPictureOk, ControlKind::kButton, "&OK", 210, 2, 50, 11},
    {kNewPictureCancel, ControlKind::kButton, "&Cancel", 264, 2, 50, 11},
    {kNewPictureX, ControlKind::kCaptionButton, "X", 14, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
constexpr DialogHelp kHelp{"book3.hlp", 9, "book3/newpic.htm"};
const DialogTemplate kTemplate{"New Picture", 322, 96, 0, "Ms Sans Serif", 8, kControls};

// The radios in the order of the stored fill kind: 0 background, 1 foreground, 2 custom, 3 white, 4 black.
constexpr std::array<int, 5> kKindRadios{kNewPictureBackground, kNewPictureForeground, kNewPictureCustom,
                                         kNewPictureWhite, kNewPictureBlack};

// Serves both to suggest the name and to recognise it in Ok, so the two spellings cannot drift
// apart.
QString UntitledName(int counter) { return QString("Untitled-%1").arg(counter); }

}  // namespace

std::string NewPictureMemoryText(int width, int height) {
  // Widened before multiplying: 32000 by 32000 by 4 is 4,096,000,000 bytes, more than a signed
  // 32-bit int holds, while 640 by 480 gives 1,228,800.
  const uint64_t w = static_cast<uint64_t>(ClampPictureSide(width));
  const uint64_t h = static_cast<uint64_t>(ClampPictureSide(height));
  return FormatByteSize(w * h * 4, true);
}

// The input is copied, but untitledCounter still points at the caller's number, which has to
// outlive the dialog.
CNewPictureDlg::CNewPictureDlg(const NewPictureInput& input, QWidget* parent)
    : CVyxWindow(&kTemplate, parent), input_(input) {}

CNewPictureDlg::~CNewPictureDlg() = default;

void CNewPictureDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Orvex Ky - New Picture");
  const int help[] = {kNewPictureHelpGlyph};
  SetPictureButtonKeys(*this, {}, help, kNewPictureAbout);
  // Without a counter the suggested name is "Untitled-0".
  const int counter = input_.untitledCounter ? *input_.untitledCounter : 0;
  dynamic_cast<CVyxEdit*>(GetDlgItem(kNewPictureName))->SetText(UntitledName(counter));
  for (auto [edit, spin, value, fallback] : {std::tuple{kNewPictureWidth, kNewPictureWidthSpin, "Width", 640},
                                             std::tuple{kNewPictureHeight, kNewPictureHeightSpin, "Height", 480}}) {
    auto* box = dynamic_cast<CVyxEdit*>(GetDlgItem(edit));
    auto* arrows = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spin));
    arrows->SetBuddy(box);
    arrows->SetRange(0, kMaxPictureSide);
    // The spins reach 0, but a side is held to what a picture may have, and shown so.
    box->SetRange(1, kMaxPictureSide);
    box->SetInt(ReadSettingInt(kSection, value, fallback));
    // Connected after this box is filled, so the memory text is first set by the ShowMemory call
    // at the end, once both sides have their values.
    QObject::connect(box, &QLineEdit::textChanged, this, [this] { ShowMemory(); });
  }
  int kind = ReadSettingInt(kSection, "BackgroundColor", 0);
  // The number indexes kKindRadios, so a stored kind outside 0 to 4, say 7, is turned into 0, the
  // background colour.
  if (kind < 0 || kind > 4) kind = 0;
  dynamic_cast<CVyxRadio*>(GetDlgItem(kKindRadios[kind]))->SetCheck(1, 1);
  // These wells show the plain foreground and background, while Ok fills with the displayed pair,
  // so a new picture can differ from its swatch.
  const std::pair<int, ColorRef> swatches[] = {{kNewPictureForeSwatch, input_.foreground},
                                               {kNewPictureBackSwatch, input_.background},
                                               {kNewPictureWhiteSwatch, 0xFFFFFF},
                                               {kNewPictureBlackSwatch, 0}};
  for (auto [id, colour] : swatches) dynamic_cast<CVyxColor*>(GetDlgItem(id))->SetColor(colour);
  dynamic_cast<CVyxColor*>(GetDlgItem(kNewPictureCustomWell))
      ->SetColor(static_cast<ColorRef>(ReadSettingInt(kSection, "CustomColor", 0, 0, kLargestColorRef)));
  ShowMemory();
}

PictureSize CNewPictureDlg::TypedSize() const {
  return {dynamic_cast<CVyxEdit*>(GetDlgItem(kNewPictureWidth))->GetInt(),
          dynamic_cast<CVyxEdit*>(GetDlgItem(kNewPictureHeight))->GetInt()};
}

void CNewPictureDlg::ShowMemory() {
  const PictureSize size = TypedSize();
  dynamic_cast<CVyxText*>(GetDlgItem(kNewPictureMemory))
      ->setText(QString::fromStdString(NewPictureMemoryText(size.width, size.height)));
}

// Kind 0 is not tested: it is the answer when none of the other four radios is checked.
int CNewPictureDlg::CheckedKind() const {
  for (int kind = 1; kind < 5; ++kind)
    if (dynamic_cast<CVyxRadio*>(GetDlgItem(kKindRadios[kind]))->GetCheck()) return kind;
  return 0;
}

// Picking a custom colour also selects its radio, as Ok fills with that colour for kind 2 alone.
void CNewPictureDlg::OnValueChanged(QWidget* control) {
  if (ControlId(control) == kNewPictureCustomWell)
    dynamic_cast<CVyxRadio*>(GetDlgItem(kNewPictureCustom))->SetCheck(1, 1);
}

void CNewPictureDlg::Ok() {
  const int kind = CheckedKind();
  const ColorRef custom = dynamic_cast<CVyxColor*>(GetDlgItem(kNewPictureCustomWell))->GetColor();
  // A typed size of 0 or beyond the limit makes, and is stored as, a picture the model can hold.
  const auto [w, h] = TypedSize();
  // Stored before the picture is created, so the choices survive a failed allocation.
  WriteSettingInt(kSection, "BackgroundColor", kind);
  WriteSettingInt(kSection, "CustomColor", static_cast<int>(custom));
  WriteSettingInt(kSection, "Width", w);
  WriteSettingInt(kSection, "Height", h);
  const QString name = dynamic_cast<CVyxEdit*>(GetDlgItem(kNewPictureName))->text().left(511);
  auto picture = std::make_unique<CPicture>();
  PictureRefusalWatch refusals;
  if (!picture->Create(w, h)) {
    ShowOutOfMemory(refusals.Refused());
    EndDialog(2);
    return;
  }
  // The number is used up just when the suggested name was kept and the picture exists. With the
  // counter at 3, "Untitled-3" moves it to 4 for the next dialog, while a typed "Sky" leaves it at
  // 3. A failed Create has already returned above.
  if (input_.untitledCounter && name == UntitledName(*input_.untitledCounter)) ++*input_.untitledCounter;
  // The limit counts the QString's UTF-16 units; the UTF-8 text passed on can be longer than 256
  // bytes.
  picture->SetFilePath(name.left(256).toStdString().c_str());
  // Stays 0 for kind 4, black, which takes the default branch.
  ColorRef colour = 0;
  switch (kind) {
    case 0: colour = input_.displayedBackground; break;
    case 1: colour = input_.displayedForeground; break;
    case 2: colour = custom; break;
    case 3: colour = 0xFFFFFF; break;
    default: break;
  }
  // A ColorRef has red in its lowest byte, while the fill takes blue first: 0x0000FF, pure red,
  // becomes {0, 0, 255}.
  const uint8_t bgr[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour)};
  FillPictureSolidRect(picture.get(), 0, 0, w, h, bgr);
  // Moved in as the last step, so result_ holds a picture just when it is created, named and
  // filled.
  result_ = std::move(picture);
  EndDialog(1);
}

void CNewPictureDlg::OnCommand(int id) {
  switch (id) {
    case kNewPictureHelp:
    case kNewPictureHelpGlyph: ShowDialogHelp(kHelp); break;
    case kNewPictureAbout: ShowAboutBox(); break;
    case kNewPictureOk: Ok(); break;
    case kNewPictureCancel:
    case kNewPictureX: EndDialog(2); break;
    default: break;
  }
}

std::unique_ptr<CPicture> CNewPictureDlg::Run() {
  // Drops a picture an earlier session left behind, so that one which is cancelled cannot leave it
  // for TakeResult.
  result_.reset();
  if (DoModal() != 1) return nullptr;
  return std::move(result_);
}
