/*
 * Lets the user set up a font, a colour and a text, and renders them as a sprite or as a picture
 * to view, save or copy. The controls hold the state: Style, Text and TextColor read them afresh
 * for each rendering, and only the alignment lives in a field. Edits to the font or colour numbers
 * pass through UpdateFont, which refreshes the colour well and both text boxes unless ready_ is
 * off. OK leaves the rendered sprite in sprite_ for Run to hand to the caller, while SaveSettings
 * stores the controls and closes the dialog for OK and Cancel alike.
 */
#include "dialogs/text_dlg.h"

#include <QFontInfo>
#include <QPlainTextEdit>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/tool_window_ports.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"

namespace {

// The two custom entries are the multi-line text boxes, which the factory passed in the
// constructor creates.
const DialogControl kControls[] = {
    {1051, ControlKind::kText, "Font :", 8, 6, 30, 10, kStyleLeft},
    {kTextFont, ControlKind::kCombo, "", 40, 4, 140, 120},
    {1052, ControlKind::kText, "Width :", 8, 22, 30, 10, kStyleLeft},
    {kTextWidth, ControlKind::kEdit, "", 40, 20, 30, 12},
    {kTextWidthSpin, ControlKind::kSpin, "", 70, 20, 9, 12},
    {1036, ControlKind::kText, "Height :", 88, 22, 30, 10, kStyleLeft},
    {kTextHeight, ControlKind::kEdit, "", 120, 20, 30, 12},
    {kTextHeightSpin, ControlKind::kSpin, "", 150, 20, 9, 12},
    {1037, ControlKind::kText, "Attributs :", 8, 38, 36, 10, kStyleLeft},
    {kTextBold, ControlKind::kCheckBox, "Bold", 46, 38, 30, 10},
    {kTextItalic, ControlKind::kCheckBox, "Italic", 78, 38, 30, 10},
    {kTextUnderline, ControlKind::kCheckBox, "Underline", 110, 38, 44, 10},
    {kTextStrikeOut, ControlKind::kCheckBox, "Strike Out", 156, 38, 46, 10},
    {1048, ControlKind::kLine, "", 8, 51, 194, 2},
    {kTextColorBox, ControlKind::kColorWell, "Color", 8, 56, 30, 14},
    {1038, ControlKind::kText, "R:", 44, 58, 10, 10, kStyleLeft},
    {kTextRed, ControlKind::kEdit, "", 54, 56, 24, 12},
    {kTextRedSpin, ControlKind::kSpin, "", 78, 56, 9, 12},
    {1056, ControlKind::kText, "G:", 90, 58, 10, 10, kStyleLeft},
    {kTextGreen, ControlKind::kEdit, "", 100, 56, 24, 12},
    {kTextGreenSpin, ControlKind::kSpin, "", 124, 56, 9, 12},
    {1040, ControlKind::kText, "B:", 136, 58, 10, 10, kStyleLeft},
    {kTextBlue, ControlKind::kEdit, "", 146, 56, 24, 12},
    {kTextBlueSpin, ControlKind::kSpin, "", 170, 56, 9, 12},
    {kTextColorCombo, ControlKind::kCombo, "", 8, 74, 50, 120},
    {kTextSelect, ControlKind::kButton, "&Select...", 62, 74, 44, 12},
    {kTextPalette, ControlKind::kColorMap, "Palette", 110, 68, 92, 28, 0, FrameKind::kSunken},
    {kTextPaletteRed, ControlKind::kText, "R = ---", 8, 90, 32, 9, kStyleLeft},
    {kTextPaletteGreen, ControlKind::kText, "G = ---", 40, 90, 32, 9, kStyleLeft},
    {kTextPaletteBlue, ControlKind::kText, "B = ---", 72, 90, 32, 9, kStyleLeft},
    {1049, ControlKind::kLine, "", 8, 100, 194, 2},
    {kTextFontPreview, ControlKind::kCustom, "", 8, 104, 194, 42, 0, FrameKind::kSunken},
    {kTextText, ControlKind::kCustom, "", 206, 4, 150, 124, 0, FrameKind::kSunken},
    {kTextAlignLeft, ControlKind::kBitmapButton, "", 206, 132, 16, 14},
    {kTextAlignCentre, ControlKind::kBitmapButton, "", 224, 132, 16, 14},
    {kTextAlignRight, ControlKind::kBitmapButton, "", 242, 132, 16, 14},
    {kTextSave, ControlKind::kSysButton, "Save Picture", 290, 132, 14, 14},
    {kTextCopy, ControlKind::kSysButton, "Copy", 306, 132, 14, 14},
    {kTextView, ControlKind::kSysButton, "View", 322, 132, 14, 14},
    {kTextReset, ControlKind::kSysButton, "Reset", 8, 150, 14, 14},
    {kTextHelp, ControlKind::kSysButton, "Help", 24, 150, 14, 14},
    {kTextAbout, ControlKind::kSysButton, "About", 40, 150, 14, 14},
    {kTextOk, ControlKind::kButton, "&OK", 250, 150, 50, 12},
    {kTextCancel, ControlKind::kButton, "&Cancel", 304, 150, 50, 12},
    {kTextX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Q.A.D. - Font Properties", 360, 168, 0, "Ms Sans Serif", 8, kControls};

// The last id is 0 because this dialog has no export button.
constexpr PicturePaneButtons kPane{kTextSave, kTextCopy, kTextView, 0};
// Red is in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. ColorChosen unpacks the
// values in that order.
constexpr uint32_t kFixedColors[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                       0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr int kColourEdits[3] = {kTextRed, kTextGreen, kTextBlue};
// Runs parallel to the setting names below: the box at an index is loaded from and stored under
// the name at the same index, so both lists must keep one order.
constexpr int kAttributeBoxes[4] = {kTextBold, kTextItalic, kTextUnderline, kTextStrikeOut};
constexpr const char* kAttributeValues[4] = {"Bold", "Italic", "Underline", "StrikeOut"};

// The item of a face name, without regard to case; a classic name that is not installed finds the family
// the font system puts in its place. -1 when neither is listed.
int FindFontItem(const QComboBox& fonts, const QString& name) {
  const int found = fonts.findText(name, Qt::MatchFixedString);
  if (found >= 0) return found;
  return fonts.findText(QFontInfo(QFont(name)).family(), Qt::MatchFixedString);
}

}  // namespace

CTextDlg::CTextDlg(QWidget* parent)
    : CVyxWindow(&kTemplate, parent, [](const DialogControl& control, QWidget* owner) -> QWidget* {
        // Returning null leaves the control to the window's standard creation; only the two text
        // boxes are made here.
        if (control.id != kTextFontPreview && control.id != kTextText) return nullptr;
        auto* edit = new QPlainTextEdit(owner);
        // Tab moves on to the next control instead of typing a tab character, so the keyboard can
        // leave the box.
        edit->setTabChangesFocus(true);
        return edit;
      }) {}

CTextDlg::~CTextDlg() = default;

// Gives the caller ownership of the sprite, or null unless the dialog ended with 1. The reset at
// the start drops anything left from an earlier run, and the move leaves the member empty again.
std::unique_ptr<CSprite> CTextDlg::Run() {
  sprite_.reset();
  if (DoModal() != 1) sprite_.reset();
  return std::move(sprite_);
}

int CTextDlg::Number(int id) const { return Item<CVyxEdit>(this, id)->GetInt(); }

// Fills the controls from the settings in a fixed order: lists and ranges first, then the stored
// values, then ready_ and one UpdateFont for all of them. Setting ready_ earlier would rebuild the
// font for each value loaded.
void CTextDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(GetDlgItem(kTextFontPreview), "Font Preview");
  AddPanel(GetDlgItem(kTextText), "Text Preview");
  AddPanel(GetDlgItem(kTextPalette), "Palette");
  auto* fonts = Item<CVyxComboBox>(this, kTextFont);
  int count = 0;
  const std::vector<QString>& names = GetScreenFontNames(&count);
  for (int i = 0; i < count; ++i) fonts->AddString(names[static_cast<size_t>(i)], i);
  const QString stored = QString::fromStdString(ReadSettingString(kTextSection, "FontName", "Arial"));
  const int found = FindFontItem(*fonts, stored);
  // When neither the stored face nor its substitute is listed, the first font is selected.
  fonts->setCurrentIndex(found >= 0 ? found : 0);
  auto* swatches = Item<CVyxComboBox>(this, kTextColorCombo);
  swatches->SetDrawMode(CVyxComboBox::kDrawColor);
  // The item's value is the colour itself, which ColorChosen reads back; the text is just its
  // number, from 00 to 15.
  for (int i = 0; i < 16; ++i) swatches->AddString(QString::asprintf("%02d", i), static_cast<int>(kFixedColors[i]));
  const std::pair<int, int> alignments[] = {{kTextAlignLeft, 2156}, {kTextAlignCentre, 2159}, {kTextAlignRight, 2162}};
  for (auto [id, key] : alignments) Item<COvXButton>(this, id)->SetThemeImages(key, false);
  // The buttons are placed in a chain from the left one, so the centre button must be in place
  // before the right one is set beside it.
  Item<COvXButton>(this, kTextAlignCentre)->MoveNextTo(GetDlgItem(kTextAlignLeft), kMoveRightOf);
  Item<COvXButton>(this, kTextAlignRight)->MoveNextTo(GetDlgItem(kTextAlignCentre), kMoveRightOf);
  // The ranges come first, so that every stored number is shown held.
  const std::tuple<int, int, int> spins[] = {{kTextWidth, kTextWidthSpin, kMaxTextSize},
                                             {kTextHeight, kTextHeightSpin, kMaxTextSize},
                                             {kTextRed, kTextRedSpin, 255},
                                             {kTextGreen, kTextGreenSpin, 255},
                                             {kTextBlue, kTextBlueSpin, 255}};
  // Each edit gets its arrows, a range from 0 to its limit and a link to UpdateFont, so typing,
  // the arrows and SetInt all take the same path.
  for (auto [edit, spin, high] : spins) {
    auto* arrows = Item<CVyxSpinButton>(this, spin);
    arrows->SetBuddy(Item<CVyxEdit>(this, edit));
    arrows->SetRange(0, high);
    QObject::connect(Item<CVyxEdit>(this, edit), &QLineEdit::textChanged, this, [this] { UpdateFont(); });
  }
  // The numbers are stored as the edits' text, matching what SaveSettings writes.
  Item<CVyxEdit>(this, kTextWidth)->SetText(QString::fromStdString(ReadSettingString(kTextSection, "Width", "0")));
  Item<CVyxEdit>(this, kTextHeight)->SetText(QString::fromStdString(ReadSettingString(kTextSection, "Height", "24")));
  for (int i = 0; i < 4; ++i)
    Item<CVyxCheckBox>(this, kAttributeBoxes[i])->SetCheck(ReadSettingInt(kTextSection, kAttributeValues[i], 0) != 0);
  const char* channels[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i)
    Item<CVyxEdit>(this, kColourEdits[i])->SetText(QString::fromStdString(ReadSettingString(kTextSection, channels[i], "0")));
  // Goes through SetMode, so an unknown stored number falls back to left alignment.
  SetMode(ReadSettingInt(kTextSection, "Mode", kTextLeft));
  Item<QPlainTextEdit>(this, kTextFontPreview)
      ->setPlainText(QString::fromStdString(ReadSettingString(kTextSection, "PreviewText", kDefaultPreviewText)));
  Item<QPlainTextEdit>(this, kTextText)->setPlainText(QString::fromStdString(ReadSettingString(kTextSection, "Text", "Enter Text Here")));
  // Connected after the stored font was selected, so that selection does not count as a change.
  QObject::connect(fonts, &QComboBox::currentIndexChanged, this, [this] { UpdateFont(); });
  // Fires only when the user picks an entry, so opening the dialog does not replace the stored
  // colour with a swatch.
  QObject::connect(swatches, &QComboBox::activated, this, [this] { ColorChosen(); });
  // From here on UpdateFont acts; the call below applies in one go everything loaded so far.
  ready_ = true;
  UpdateFont();
  Item<CVyxSysButton>(this, kTextReset)->SetThemeKey(1082);
  SetPictureButtonKeys(*this, kPane, std::array{int{kTextHelp}}, kTextAbout);
  // The position is not used, only the colour under the mouse and whether the left button is down.
  Item<CColorMapCtrl>(this, kTextPalette)->SetMouseCallback(this, [this](int, int, uint32_t rgb, int left, int) {
    PaletteMouse(rgb, left);
  });
  SetTitle("Q.A.D. - Font Properties");
}

TextStyle CTextDlg::Style() const {
  TextStyle style;
  style.family = Item<CVyxComboBox>(this, kTextFont)->currentText();
  style.width = Number(kTextWidth);
  style.height = Number(kTextHeight);
  style.bold = Item<CVyxCheckBox>(this, kTextBold)->GetCheck() != 0;
  style.italic = Item<CVyxCheckBox>(this, kTextItalic)->GetCheck() != 0;
  style.underline = Item<CVyxCheckBox>(this, kTextUnderline)->GetCheck() != 0;
  style.strikeOut = Item<CVyxCheckBox>(this, kTextStrikeOut)->GetCheck() != 0;
  // Taken from the field, since the three alignment buttons only mirror it.
  style.alignment = mode_;
  return style;
}

QString CTextDlg::Text() const { return Item<QPlainTextEdit>(this, kTextText)->toPlainText(); }

// Reads the well, not the three edits, and writes three bytes with blue first.
void CTextDlg::TextColor(uint8_t* bgr) const { Item<CVyxColor>(this, kTextColorBox)->GetColorBytes(bgr); }

// Copies the colour numbers into the well and gives both text boxes the font built from the
// current style. Nothing happens while ready_ is off, which lets a caller change several controls
// and refresh once. It also enables Reset, as the controls may now differ from the defaults.
void CTextDlg::UpdateFont() {
  if (!ready_) return;
  Item<CVyxColor>(this, kTextColorBox)->SetRGB(Number(kTextRed), Number(kTextGreen), Number(kTextBlue));
  previewFont_ = TextFont(Style(), false);
  for (int id : {kTextFontPreview, kTextText}) Item<QPlainTextEdit>(this, id)->setFont(previewFont_);
  Item<CVyxSysButton>(this, kTextReset)->EnableWindow(true);
}

// Splits the swatch's value with red lowest: 0x008080 gives red 128, green 128 and blue 0. The
// well is not set here, because each edit whose text changes runs UpdateFont, which does it.
void CTextDlg::ColorChosen() {
  const auto colour = static_cast<uint32_t>(Item<CVyxComboBox>(this, kTextColorCombo)->GetCurValue());
  Item<CVyxEdit>(this, kTextRed)->SetInt(static_cast<int>(colour & 0xFF));
  Item<CVyxEdit>(this, kTextGreen)->SetInt(static_cast<int>(colour >> 8 & 0xFF));
  Item<CVyxEdit>(this, kTextBlue)->SetInt(static_cast<int>(colour >> 16 & 0xFF));
}

// Here red is in the high byte, the reverse of the swatch list: 0xFF8000 reads as R 255, G 128, B
// 0. Moving over the palette only updates the three readouts; a click also takes the colour.
void CTextDlg::PaletteMouse(uint32_t rgb, int click) {
  const int red = static_cast<int>(rgb >> 16 & 0xFF), green = static_cast<int>(rgb >> 8 & 0xFF), blue = static_cast<int>(rgb & 0xFF);
  Item<CVyxText>(this, kTextPaletteRed)->SetText(QString::asprintf("R: %d", red));
  Item<CVyxText>(this, kTextPaletteGreen)->SetText(QString::asprintf("G: %d", green));
  Item<CVyxText>(this, kTextPaletteBlue)->SetText(QString::asprintf("B: %d", blue));
  if (!click) return;
  // Holds back UpdateFont while the three edits change, so the well never shows a mix of old and
  // new channels. It is set once below, and the font does not depend on the colour.
  ready_ = false;
  Item<CVyxEdit>(this, kTextRed)->SetInt(red);
  Item<CVyxEdit>(this, kTextGreen)->SetInt(green);
  Item<CVyxEdit>(this, kTextBlue)->SetInt(blue);
  Item<CVyxColor>(this, kTextColorBox)->SetRGB(red, green, blue);
  ready_ = true;
}

// Any number other than right or centred counts as left, so exactly one of the three buttons ends
// up checked.
void CTextDlg::SetMode(int mode) {
  mode_ = mode == kTextRight || mode == kTextCentred ? mode : kTextLeft;
  Item<COvXButton>(this, kTextAlignLeft)->SetCheck(mode_ == kTextLeft);
  Item<COvXButton>(this, kTextAlignRight)->SetCheck(mode_ == kTextRight);
  Item<COvXButton>(this, kTextAlignCentre)->SetCheck(mode_ == kTextCentred);
}

// Puts the font, size, attributes, colour and preview text back to the defaults OnInitDialog uses
// when nothing is stored. The alignment and the text to render are kept.
void CTextDlg::Reset() {
  ready_ = false;
  Item<CVyxComboBox>(this, kTextFont)->setCurrentIndex(FindFontItem(*Item<CVyxComboBox>(this, kTextFont), "Arial"));
  Item<CVyxEdit>(this, kTextWidth)->SetText("0");
  Item<CVyxEdit>(this, kTextHeight)->SetText("24");
  for (int id : kAttributeBoxes) Item<CVyxCheckBox>(this, id)->SetCheck(0);
  for (int id : kColourEdits) Item<CVyxEdit>(this, id)->SetText("0");
  Item<QPlainTextEdit>(this, kTextFontPreview)->setPlainText(kDefaultPreviewText);
  ready_ = true;
  UpdateFont();
  // Must come after UpdateFont, which enables this button; the other way round it would stay
  // enabled right after a reset.
  Item<CVyxSysButton>(this, kTextReset)->EnableWindow(false);
}

// Stores the state of the controls and then ends the dialog with the code, so nothing may rely on
// the dialog staying open after this call. Cancel comes here too, with 2, and therefore keeps the
// settings while giving up the sprite.
void CTextDlg::SaveSettings(int code) {
  WriteSettingString(kTextSection, "FontName", Item<CVyxComboBox>(this, kTextFont)->currentText().toStdString());
  WriteSettingString(kTextSection, "Width", Item<CVyxEdit>(this, kTextWidth)->text().toStdString());
  WriteSettingString(kTextSection, "Height", Item<CVyxEdit>(this, kTextHeight)->text().toStdString());
  for (int i = 0; i < 4; ++i) WriteSettingInt(kTextSection, kAttributeValues[i], Item<CVyxCheckBox>(this, kAttributeBoxes[i])->GetCheck());
  const char* channels[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) WriteSettingString(kTextSection, channels[i], Item<CVyxEdit>(this, kColourEdits[i])->text().toStdString());
  WriteSettingInt(kTextSection, "Mode", mode_);
  // The cut is made on the text before it is converted, so it counts the string's own characters
  // and not encoded bytes.
  WriteSettingString(kTextSection, "PreviewText",
                     Item<QPlainTextEdit>(this, kTextFontPreview)->toPlainText().left(kMaxRenderedText).toStdString());
  // Cut to the same limit, so a very long text is not written whole to the settings.
  WriteSettingString(kTextSection, "Text", Text().left(kMaxRenderedText).toStdString());
  EndDialog(code);
}

void CTextDlg::OnCommand(int id) {
  uint8_t colour[3];
  TextColor(colour);
  // Used only for pictures; the sprite is rendered from the text colour alone.
  const ToolColor background = ProgramBackground();
  switch (id) {
    case kTextAlignLeft: SetMode(kTextLeft); break;
    case kTextAlignCentre: SetMode(kTextCentred); break;
    case kTextAlignRight: SetMode(kTextRight); break;
    case kTextBold:
    case kTextItalic:
    case kTextUnderline:
    // The boxes have no signal connected in OnInitDialog, so their clicks reach UpdateFont through
    // this command.
    case kTextStrikeOut: UpdateFont(); break;
    case kTextSelect: Item<CVyxColor>(this, kTextColorBox)->PickColor(); break;
    case kTextReset: Reset(); break;
    case kTextHelp: ShowDialogHelp({"book3.hlp", 19, "book3/text.htm"}); break;
    case kTextAbout: ShowAboutBox(); break;
    case kTextView:
    case kTextSave:
    case kTextCopy: {
      platform::WaitCursorScope wait;
      // Viewing renders with the flag off, while saving and copying ask for the final form.
      const bool final = id != kTextView;
      // Has to exist before the rendering starts, so that a picture refused during it can be named
      // in the error message.
      PictureRefusalWatch refusals;
      std::unique_ptr<CPicture> picture = RenderText(Style(), Text(), final, colour, background.data());
      // A null picture is reported as out of memory, and the dialog stays open for a smaller size
      // or a shorter text.
      if (picture == nullptr) {
        ShowOutOfMemory(refusals.Refused());
        break;
      }
      // Lends the picture for the duration of the call; it is freed when this case ends.
      RunPaneButton(kPane, id, picture.get());
      break;
    }
    case kTextOk: {
      platform::WaitCursorScope wait;
      PictureRefusalWatch refusals;
      sprite_ = RenderTextSprite(Style(), Text(), colour);
      // On failure the settings are not stored and the dialog stays open, so the user can change
      // the size and press OK again.
      if (sprite_ == nullptr) {
        ShowOutOfMemory(refusals.Refused());
        break;
      }
      // The sprite must already be in sprite_ at this point, because the code 1 makes Run return
      // it.
      SaveSettings(1);
      break;
    }
    case kTextCancel:
    // The code 2 makes Run drop any sprite and return null.
    case kTextX: SaveSettings(2); break;
    default: break;
  }
}
