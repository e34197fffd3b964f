/*
 * Shows one file's facts in a window built from a control table and lets the user change two of
 * them. Run and Attach store the path, OnInitDialog fills the controls through Refresh, and
 * OnCommand reacts to their ids. Data flows one way, from the disk to the controls, except on
 * Apply, which writes the two boxes to the file, takes over the path it then has and reads
 * everything back. path_ is the only state of the dialog itself, so it must be set before the
 * window opens and follow each rename.
 */
#include "dialogs/file_properties_dlg.h"

#include <QPainter>

#include "dialogs/dialog_services.h"
#include "dialogs/file_facts.h"
#include "dialogs/info_window_ports.h"
#include "picture/number_texts.h"
#include "vyx/check_box.h"
#include "vyx/file_icons.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

// Captions start at 8 and values at 60. The full-width rows end at the same edge, 60 + 172 = 8 +
// 224 = 232, which leaves 8 of the template's 240. Rows with a bare number for an id are captions
// and lines that the code never looks up; the named ids are those Refresh, OnInitDialog and
// OnCommand work with.
const DialogControl kControls[] = {
    {kFilePropIcon, ControlKind::kCustom, "Icon", 10, 8, 20, 20},
    {kFilePropName, ControlKind::kText, "File Name", 40, 14, 190, 10, kStyleLeft},
    {1048, ControlKind::kLine, "", 8, 32, 224, 2},
    {1034, ControlKind::kText, "Type :", 8, 40, 50, 10, kStyleLeft},
    {kFilePropType, ControlKind::kEdit, "", 60, 38, 120, 12},
    {kFilePropView, ControlKind::kButton, "&View...", 184, 38, 48, 12},
    {1035, ControlKind::kText, "Path :", 8, 56, 50, 10, kStyleLeft},
    {kFilePropPath, ControlKind::kEdit, "", 60, 54, 172, 12},
    {1036, ControlKind::kText, "Size :", 8, 70, 50, 10, kStyleLeft},
    {kFilePropSize, ControlKind::kText, "", 60, 70, 172, 10, kStyleLeft},
    {1037, ControlKind::kText, "Owner :", 8, 82, 50, 10, kStyleLeft},
    {kFilePropOwner, ControlKind::kText, "", 60, 82, 172, 10, kStyleLeft},
    {1049, ControlKind::kLine, "", 8, 94, 224, 2},
    {1038, ControlKind::kText, "Created :", 8, 100, 50, 10, kStyleLeft},
    {kFilePropCreated, ControlKind::kText, "", 60, 100, 172, 10, kStyleLeft},
    {1039, ControlKind::kText, "Modified :", 8, 112, 50, 10, kStyleLeft},
    {kFilePropModified, ControlKind::kText, "", 60, 112, 172, 10, kStyleLeft},
    {1040, ControlKind::kText, "Accessed :", 8, 124, 50, 10, kStyleLeft},
    {kFilePropAccessed, ControlKind::kText, "", 60, 124, 172, 10, kStyleLeft},
    {1050, ControlKind::kLine, "", 8, 136, 224, 2},
    {1046, ControlKind::kText, "Attributs :", 8, 142, 50, 10, kStyleLeft},
    {kFilePropPermissions, ControlKind::kText, "", 60, 142, 60, 10, kStyleLeft},
    {kFilePropReadOnly, ControlKind::kCheckBox, "Read Only", 120, 142, 56, 10},
    {kFilePropHidden, ControlKind::kCheckBox, "Hidden", 178, 142, 54, 10},
    {kFilePropSystem, ControlKind::kCheckBox, "System", 120, 152, 56, 10, kStyleDisabled},
    {kFilePropArchive, ControlKind::kCheckBox, "Archive", 178, 152, 54, 10, kStyleDisabled},
    {kFilePropHelp, ControlKind::kSysButton, "Help", 8, 160, 14, 14},
    {kFilePropAbout, ControlKind::kSysButton, "About", 24, 160, 14, 14},
    {kFilePropHelpButton, ControlKind::kButton, "&Help...", 72, 164, 50, 12},
    {kFilePropApply, ControlKind::kButton, "&Apply", 126, 164, 50, 12, kStyleDisabled},
    {kFilePropClose, ControlKind::kButton, "&Close", 182, 164, 50, 12},
    {kFilePropCaptionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - File Properties", 240, 180, 0, "Ms Sans Serif", 8, kControls};

const DialogHelp kHelp{"book2.hlp", 8, "book2/files.htm"};

// The icon window takes the icon row's place.
QWidget* MakeControl(const DialogControl& control, QWidget* parent) {
  // The control must be a CIconWnd, since Refresh looks this id up as one to hand it the icon.
  if (control.id == kFilePropIcon) return new CIconWnd(parent);
  return nullptr;
}

}  // namespace

CIconWnd::CIconWnd(QWidget* parent) : QWidget(parent) {}

// Sets hasIcon_ even for an empty icon, so from then on a paint covers the window with the
// dialog's background. The 32 x 32 size replaces the 20 x 20 of the control table.
void CIconWnd::SetIcon(const QIcon& icon, int repaint) {
  resize(32, 32);
  icon_ = icon;
  hasIcon_ = true;
  if (repaint) update();
}

void CIconWnd::paintEvent(QPaintEvent*) {
  // Until SetIcon has run there is nothing to draw, and the window leaves its area untouched.
  if (!hasIcon_) return;
  QPainter painter(this);
  painter.setClipRect(rect());
  // The dialog's background goes first so that it shows through the transparent parts of the icon.
  // With a parent of another class the icon is drawn without it.
  if (auto* window = dynamic_cast<CVyxWindow*>(parentWidget())) window->DrawChildBackground(painter, this);
  icon_.paint(&painter, QRect(0, 0, 32, 32));
}

CFilePropertiesDlg::CFilePropertiesDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent, MakeControl) {}

// Stores the path before DoModal, because the set-up reads path_ while the dialog opens. At most
// 511 bytes are kept, and Path() returns the shortened text. The result comes from the
// EndDialog(2) in OnCommand.
int CFilePropertiesDlg::Run(const std::string& path) {
  path_ = path.substr(0, 511);
  return DoModal();
}

void CFilePropertiesDlg::Attach(const std::string& path) {
  path_ = path.substr(0, 511);
  show();
}

// The base class goes first, as the lines after it look controls up by id.
void CFilePropertiesDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  Refresh();
  const InfoWindowPorts& ports = InfoPorts();
  // An unset hasOpenCommand counts as no program, so the button is disabled instead of an empty
  // function being called.
  GetDlgItem(kFilePropView)->setEnabled(ports.hasOpenCommand && ports.hasOpenCommand(path_));
  GetDlgItem(kFilePropApply)->setEnabled(false);
  // Both fields are edits so that their text can be selected and copied, but not changed.
  for (int id : {kFilePropType, kFilePropPath}) Item<QLineEdit>(this, id)->setReadOnly(true);
  Item<CVyxSysButton>(this, kFilePropAbout)->SetThemeKey(1002);
  Item<CVyxSysButton>(this, kFilePropHelp)->SetThemeKey(1027);
}

// Leaves the Apply button alone; the callers disable it afterwards. The type and the icon are
// asked for by path, so they are set even when the facts cannot be read.
void CFilePropertiesDlg::Refresh() {
  const std::optional<FileFacts> facts = ReadFileFacts(path_);
  const InfoWindowPorts& ports = InfoPorts();
  const std::string type = ports.fileTypeName ? ports.fileTypeName(path_) : "Unknown";
  Item<QLineEdit>(this, kFilePropType)->setText(QString::fromStdString(type));
  // Without facts, an empty record clears the name, folder, owner, permissions and boxes.
  const FileFacts shown = facts.value_or(FileFacts{});
  const QString name = QString::fromStdString(shown.name);
  SetTitle(QString("Orvex Ky - File Properties (%1)").arg(name));
  Item<CVyxText>(this, kFilePropName)->SetText(name);
  // Size and times test facts themselves, since the zeros of the empty record would otherwise
  // appear as a real size and as dates around the start of 1970.
  Item<CVyxText>(this, kFilePropSize)->SetText(facts ? QString::fromStdString(FormatByteSize(shown.size, true)) : "");
  Item<QLineEdit>(this, kFilePropPath)->setText(QString::fromStdString(shown.folder));
  Item<CVyxText>(this, kFilePropOwner)->SetText(QString::fromStdString(shown.owner));
  Item<CVyxText>(this, kFilePropPermissions)->SetText(QString::fromStdString(shown.permissions));
  const std::pair<int, std::time_t> times[] = {
      {kFilePropCreated, shown.created}, {kFilePropModified, shown.modified}, {kFilePropAccessed, shown.accessed}};
  for (auto [id, time] : times)
    Item<CVyxText>(this, id)->SetText(facts ? QString::fromStdString(FormatFileTime(time)) : "");
  Item<CVyxCheckBox>(this, kFilePropReadOnly)->SetCheck(shown.readOnly);
  Item<CVyxCheckBox>(this, kFilePropHidden)->SetCheck(shown.hidden);
  Item<CVyxCheckBox>(this, kFilePropSystem)->SetCheck(shown.system);
  Item<CVyxCheckBox>(this, kFilePropArchive)->SetCheck(0);
  GetDlgItem(kFilePropSystem)->setEnabled(false);
  GetDlgItem(kFilePropArchive)->setEnabled(false);
  Item<CIconWnd>(this, kFilePropIcon)->SetIcon(GetFileIcon(path_), 1);
}

void CFilePropertiesDlg::OnCommand(int id) {
  switch (id) {
    case kFilePropReadOnly:
    // A click on either box enables Apply without comparing with the file, so clicking twice
    // leaves it enabled though nothing differs.
    case kFilePropHidden: GetDlgItem(kFilePropApply)->setEnabled(true); break;
    case kFilePropApply:
      // A failure shows in the refreshed boxes, which tell what the file really has.
      path_ = ApplyFileAttributes(path_, Item<CVyxCheckBox>(this, kFilePropReadOnly)->GetCheck() != 0,
                                  Item<CVyxCheckBox>(this, kFilePropHidden)->GetCheck() != 0);
      // Must come after path_ has taken the returned path: once "a.txt" has become ".a.txt", the
      // old path no longer leads to the file.
      Refresh();
      GetDlgItem(kFilePropApply)->setEnabled(false);
      break;
    case kFilePropView:
      // The port is tested again here, because it may be unset.
      if (InfoPorts().openFile) InfoPorts().openFile(path_);
      break;
    case kFilePropHelp:
    case kFilePropHelpButton: ShowDialogHelp(kHelp); break;
    case kFilePropAbout: ShowAboutBox(); break;
    case kFilePropClose:
    case kFilePropCaptionX: EndDialog(2); break;
    default: break;
  }
}
