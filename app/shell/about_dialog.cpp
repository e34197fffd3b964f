/*
 * Lays out the About box from a constant control table and fills its empty places when the dialog
 * starts. The constructor supplies the scrolling credits widget for the custom control;
 * OnInitDialog then feeds it the credit lines and starts it. Machine facts travel from
 * ReadSystemFacts through FormatAboutTexts, which turns them into strings, to the text controls
 * found by id. After that the dialog merely answers commands: the two closing buttons end it, and
 * Help leaves it open.
 */
#include "app/shell/about_dialog.h"

#include <QAbstractButton>

#include "app/shell/credits_ctrl.h"
#include "app/shell/help_system.h"
#include "picture/number_texts.h"
#include "vyx/picture_bitmap.h"
#include "vyx/theme_client.h"
#include "vyx/window_text.h"

namespace {

// Rows with a bare number as id are fixed labels; the empty texts beside them are filled by
// OnInitDialog. A value shares its label's y and height, and starts 2 units after the label ends:
// 246 + 76 = 322, then 324. Move both together, as the look test compares their centres.
const DialogControl kAboutControls[] = {
    {CAboutDlg::kCaptionClose, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
    {CAboutDlg::kCredits, ControlKind::kCustom, "", 20, 6, 212, 188, 0, FrameKind::kSunken},
    {CAboutDlg::kInformationGroup, ControlKind::kGroupBox, "Information", 240, 4, 180, 160},
    {1178, ControlKind::kText, "Orvex Ky version :", 246, 20, 76, 10},
    {CAboutDlg::kReleaseValue, ControlKind::kText, "", 324, 20, 92, 10},
    {1182, ControlKind::kText, "Platform Name :", 246, 36, 76, 10},
    {CAboutDlg::kPlatformValue, ControlKind::kText, "", 324, 36, 92, 10},
    {1171, ControlKind::kText, "Version :", 246, 52, 76, 10},
    {CAboutDlg::kVersionValue, ControlKind::kText, "", 324, 52, 92, 10},
    {1176, ControlKind::kText, "Processor Type :", 246, 68, 76, 20},
    {CAboutDlg::kProcessorValue, ControlKind::kText, "", 324, 68, 92, 20},
    {1177, ControlKind::kText, "# of processor(s) :", 246, 90, 76, 10},
    {CAboutDlg::kProcessorCountValue, ControlKind::kText, "", 324, 90, 92, 10},
    {1174, ControlKind::kText, "Physical memory :", 246, 106, 76, 10},
    {CAboutDlg::kPhysicalMemoryValue, ControlKind::kText, "", 324, 106, 92, 10},
    {1175, ControlKind::kText, "Free memory :", 246, 120, 76, 10},
    {CAboutDlg::kFreeMemoryValue, ControlKind::kText, "", 324, 120, 92, 10},
    {1180, ControlKind::kText, "Paging file :", 246, 134, 76, 10},
    {CAboutDlg::kPagingFileValue, ControlKind::kText, "", 324, 134, 92, 10},
    {1181, ControlKind::kText, "Free paging file :", 246, 148, 76, 10},
    {CAboutDlg::kFreePagingFileValue, ControlKind::kText, "", 324, 148, 92, 10},
    {CAboutDlg::kHelpButton, ControlKind::kButton, "Help", 240, 176, 60, 16},
    {CAboutDlg::kCloseButton, ControlKind::kButton, "&Close", 360, 176, 60, 16},
};
// The rightmost controls end at 240 + 180 = 420 and the lowest at 6 + 188 = 194, so 426 x 200
// leaves 6 units on both sides.
const DialogTemplate kAboutTemplate{"About Orvex Ky", 426, 200, 0, "MS Sans Serif", 8, kAboutControls};

struct CreditLine {
  const char* text;
  bool heading;
};
// Order matters beyond reading: OnInitDialog picks the font height of the first two lines by
// position, so a line inserted at the top takes over their look.
const CreditLine kCreditLines[] = {
    {"Orvex Ky", true},
    {"Image editor and effects suite", false},
    {"", false},
    {"Painting and compositions", true},
    {"Layered sprites, selections and undo", false},
    {"", false},
    {"File formats", true},
    {"Some thirty picture formats", false},
    {"through the add-on modules", false},
    {"", false},
    {"Effects", true},
    {"Filters, brushes and generators", false},
    {"", false},
    {"Brelix", true},
    {"Thanks for using Orvex Ky", false},
};

}  // namespace

// Works on the facts it is given and reads nothing from the machine, so tests can pass made-up
// ones. Major 6 and minor 8 give "6.8"; a memory of 1536 bytes gives "1.5 Kb".
AboutTexts FormatAboutTexts(const SystemFacts& facts) {
  AboutTexts texts;
  texts.platform = facts.platform;
  texts.version = std::to_string(facts.majorVersion) + "." + std::to_string(facts.minorVersion);
  texts.processor = facts.processor;
  texts.processors = std::to_string(facts.processors);
  texts.physicalMemory = FormatByteSize(facts.physicalMemory, false);
  texts.freeMemory = FormatByteSize(facts.freeMemory, false);
  texts.pagingFile = FormatByteSize(facts.pagingFile, false);
  texts.freePagingFile = FormatByteSize(facts.freePagingFile, false);
  return texts;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : CVyxWindow(&kAboutTemplate, parent, [](const DialogControl& control, QWidget* owner) -> QWidget* {
        // The credits area is the one control made here; the rest get null. The owner becomes the
        // widget's Qt parent and so deletes it.
        return control.id == kCredits ? new CCreditsCtrl(owner) : nullptr;
      }) {}

// Null when the control is absent or is not a CCreditsCtrl, so callers must check.
CCreditsCtrl* CAboutDlg::Credits() const { return dynamic_cast<CCreditsCtrl*>(GetDlgItem(kCredits)); }

void CAboutDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("About Orvex Ky");
  if (CCreditsCtrl* credits = Credits()) {
    int index = 0;
    for (const CreditLine& line : kCreditLines) {
      // The first line is 13 pixels high, the second 15 and the others 14. The second is also bold
      // although its entry is no heading.
      const int height = index == 0 ? 13 : index == 1 ? 15 : 14;
      const bool bold = index == 1 || line.heading;
      credits->AddLine(line.text, Qt::AlignHCenter, "Arial", height, bold, false, false);
      ++index;
    }
    // One pixel up per tick. Start raises the interval of 0 to 10 ms, and it takes the starting
    // position and the sway table from the control's height at this moment.
    credits->Start(0, -1, 0);
  }
  const AboutTexts texts = FormatAboutTexts(ReadSystemFacts());
  // The pairs point into `texts`, which must therefore outlive the loop below. The release text is
  // set apart from them because it is a constant, not a fact of the machine.
  const std::pair<int, const std::string*> values[] = {
      {kPlatformValue, &texts.platform},        {kVersionValue, &texts.version},
      {kProcessorValue, &texts.processor},      {kProcessorCountValue, &texts.processors},
      {kPhysicalMemoryValue, &texts.physicalMemory}, {kFreeMemoryValue, &texts.freeMemory},
      {kPagingFileValue, &texts.pagingFile},    {kFreePagingFileValue, &texts.freePagingFile}};
  for (const auto& [id, text] : values)
    if (QWidget* control = GetDlgItem(id)) SetWindowText(control, QString::fromStdString(*text));
  if (QWidget* release = GetDlgItem(kReleaseValue)) SetWindowText(release, kReleaseText);
  if (auto* help = qobject_cast<QAbstractButton*>(GetDlgItem(kHelpButton))) {
    CPicture glyph;
    RenderThemePicture(1027, &glyph, 16, 16, palette().button().color());
    // A glyph left without width means there is no picture to show, and the button keeps its text
    // alone.
    if (glyph.GetWidth() > 0) {
      QImage image;
      PictureToBitmap(&glyph, &image);
      help->setIcon(QIcon(QPixmap::fromImage(image)));
    }
  }
}

void CAboutDlg::OnCommand(int id) {
  if (id == kCloseButton || id == kCaptionClose) {
    // The caption button and Close give the same result, 1, so a caller can't tell them apart.
    EndDialog(1);
  } else if (id == kHelpButton) {
    ShowHelp("book2.hlp", 22, "book2/about.htm");
  }
}
