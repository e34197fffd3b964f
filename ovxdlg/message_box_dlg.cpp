/*
 * Builds the message box from a fixed template and runs it modally. The constructor only stores
 * the caption, text and button choices; OnInitDialog applies them once the controls exist. Every
 * way of closing goes through EndDialog, whose value the caller receives from DoModal.
 */
#include "ovxdlg/message_box_dlg.h"

#include <QTextCursor>
#include <QTextEdit>

namespace {

// The three buttons start hidden, and OnInitDialog shows the ones asked for. Each keeps its place,
// so OK alone stays in the middle.
const DialogControl kMessageControls[] = {
    {kMessageYes, ControlKind::kButton, "&Yes", 24, 56, 60, 12, kStyleHidden},
    {kMessageOk, ControlKind::kButton, "&OK", 88, 56, 60, 12, kStyleHidden},
    {kMessageNo, ControlKind::kButton, "&No", 152, 56, 60, 12, kStyleHidden},
    {kMessageText, ControlKind::kEdit, "", 24, 4, 188, 48},
    {kMessageClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kMessageTemplate{kDefaultMessageCaption, 216, 72, 0, "MS Sans Serif", 8, kMessageControls};

// The text is a multi-line, centred, read-only field that scrolls when the text is long.
QWidget* MakeMessageControl(const DialogControl& control, QWidget* parent) {
  // Only the text field is made here; for every other control the answer is null.
  if (control.id != kMessageText) return nullptr;
  auto* text = new QTextEdit(parent);
  text->setReadOnly(true);
  text->setFrameShape(QFrame::NoFrame);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return text;
}

}  // namespace

CMessageBoxDlg::CMessageBoxDlg(const char* caption, const char* text, int showYes, int showOk, int showNo)
    : CVyxWindow(&kMessageTemplate, nullptr, MakeMessageControl),
      showYes_(showYes),
      showNo_(showNo),
      showOk_(showOk),
      caption_(QString::fromUtf8(caption != nullptr ? caption : kDefaultMessageCaption)),
      text_(QString::fromUtf8(text != nullptr ? text : "")) {}

// The base class runs first, before the controls are looked up and changed.
void CMessageBoxDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  const std::pair<int, int> buttons[] = {{kMessageYes, showYes_}, {kMessageOk, showOk_}, {kMessageNo, showNo_}};
  for (const auto& [id, shown] : buttons) {
    if (!shown) continue;
    QWidget* button = GetDlgItem(id);
    button->show();
    AddFramedControl(button, 1);
  }
  SetTitle(caption_);
  auto* text = static_cast<QTextEdit*>(GetDlgItem(kMessageText));
  text->setPlainText(text_);
  // setAlignment acts on the paragraphs in the selection. Without selecting everything, only the
  // first line of a text with several lines would be centred.
  text->selectAll();
  text->setAlignment(Qt::AlignHCenter);
  // Drops the selection, so the text doesn't appear highlighted, and puts the cursor at the start.
  text->moveCursor(QTextCursor::Start);
}

void CMessageBoxDlg::OnCommand(int id) {
  switch (id) {
    case kMessageYes:
    case kMessageOk: EndDialog(1); break;
    case kMessageNo: EndDialog(0); break;
    case kMessageClose: EndDialog(kMessageClosed); break;
    default: break;
  }
}

// Qt calls this for Escape. Its own version would end with 0, which here means No, so the override
// gives the close box's result instead.
void CMessageBoxDlg::reject() { EndDialog(kMessageClosed); }

int RunMessageBox(const char* caption, const char* text, int showYes, int showOk, int showNo) {
  CMessageBoxDlg dialog(caption, text, showYes, showOk, showNo);
  return dialog.DoModal();
}

int AskHelpQuestion(const char* caption, const char* text, int yesNo) {
  // yesNo 1 shows Yes and No without OK; 0 shows only OK.
  return RunMessageBox(caption, text, yesNo, !yesNo, yesNo);
}
