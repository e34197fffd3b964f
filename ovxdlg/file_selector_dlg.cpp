/*
 * Runs the file selector as a modal dialog. Run stores the caller's arguments and OnInitDialog
 * fills the controls from them; after that, signals, commands and the name field's Enter key lead
 * to the handlers. The tree sets the folder, the list shows its files, and the name field holds
 * what a confirmation uses when no file is selected. Confirmations end in OnOpen, which makes its
 * checks, stores the result and closes with code 1; other ways out close with 2. The hook is told
 * of the closing once, whichever way is taken.
 */
#include "ovxdlg/file_selector_dlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <filesystem>

#include "ovxdlg/file_list_ops.h"
#include "ovxdlg/file_names.h"
#include "ovxdlg/file_selection.h"
#include "ovxdlg/library_state.h"
#include "ovxdlg/message_box_dlg.h"
#include "vyx/dir_tree.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/help_opener.h"
#include "vyx/push_buttons.h"

namespace {

constexpr int kHelpGlyphKey = 1027;

// After the text come left, top, width and height, which leave a margin of 4 inside the 362 by 152
// template: the cancel button ends at 298 + 60 = 358 and the tree at 4 + 144 = 148.
const DialogControl kFileControls[] = {
    {kFileName, ControlKind::kEdit, "", 168, 104, 190, 12},
    {kFileClose, ControlKind::kCaptionButton, "X", 4, 20, 16, 12},
    // The closed field, wide enough for the longest type texts; the list drops below it as far as it needs.
    {kFileType, ControlKind::kCombo, "", 168, 120, 190, 12},
    {kFileTypeLabel, ControlKind::kText, "File Type :", 124, 120, 40, 12},
    {kFileNameLabel, ControlKind::kText, "File Name :", 124, 104, 40, 12},
    {kFileConfirm, ControlKind::kButton, "&Open", 124, 136, 60, 12},
    {kFileHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kFileCancel, ControlKind::kButton, "&Cancel", 298, 136, 60, 12},
    {kFileTree, ControlKind::kCustom, "", 24, 4, 96, 144},
    {kFileList, ControlKind::kCustom, "", 124, 4, 234, 96},
};
const DialogTemplate kFileTemplate{"", 362, 152, 0, "MS Sans Serif", 8, kFileControls};

// Creates the two kCustom controls of the table; any other id answers null.
QWidget* MakeFileControl(const DialogControl& control, QWidget* parent) {
  switch (control.id) {
    case kFileTree: return new CVyxDirTree(parent);
    case kFileList: {
      auto* list = new CFileListCtrl(parent);
      list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      list->setHeaderHidden(true);
      return list;
    }
    default: return nullptr;
  }
}

}  // namespace

CFileSelectorDlg::CFileSelectorDlg() : CVyxWindow(&kFileTemplate, nullptr, MakeFileControl) {}

// The unchecked casts here rely on MakeFileControl and the table: an id given another kind of
// control there needs its accessor changed too.
CFileListCtrl* CFileSelectorDlg::List() const { return static_cast<CFileListCtrl*>(GetDlgItem(kFileList)); }
CVyxDirTree* CFileSelectorDlg::Tree() const { return static_cast<CVyxDirTree*>(GetDlgItem(kFileTree)); }
QLineEdit* CFileSelectorDlg::NameField() const { return static_cast<QLineEdit*>(GetDlgItem(kFileName)); }
QComboBox* CFileSelectorDlg::TypeCombo() const { return static_cast<QComboBox*>(GetDlgItem(kFileType)); }
std::string CFileSelectorDlg::Folder() const { return List()->Folder(); }

char** CFileSelectorDlg::Run(const char* path, const char* defaultExtension, const char* title, const char* filter,
                             int32_t flags, const int32_t* values, int32_t* out, FileSelectorHook hook) {
  path_ = path != nullptr ? path : "";
  defaultExtension_ = defaultExtension != nullptr ? defaultExtension : "";
  title_ = QString::fromUtf8(title != nullptr ? title : "");
  flags_ = flags;
  // values and out are kept as bare pointers and used while the dialog runs, so they must outlive
  // it. values needs one entry for each type in the filter.
  values_ = values;
  out_ = out;
  hook_ = hook;
  types_.Parse(filter != nullptr ? filter : "");
  // Code 1 is passed only by OnOpen, right after it has set result_, so a result of an earlier run
  // is not returned by mistake.
  return DoModal() == 1 ? result_ : nullptr;
}

void CFileSelectorDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(Tree(), "Directories");
  AddPanel(List(), "Files");
  static_cast<CVyxSysButton*>(GetDlgItem(kFileHelp))->SetThemeKey(kHelpGlyphKey);
  SetTitle(title_);

  Tree()->FillDrives(nullptr);
  QComboBox* combo = TypeCombo();
  combo->clear();
  for (int i = 0; i < types_.Count(); ++i) combo->addItem(QString::fromStdString(types_.Description(i)), i);
  combo->setCurrentIndex(types_.Count() > 0 ? 0 : -1);

  CFileListCtrl* list = List();
  // Stays 0 while the folder, the name and the type are put in place, and is set back before
  // OnTypeChanged gives the list its patterns.
  list->refreshEnabled = 0;
  Tree()->linkedList = list;
  const SplitPath start = SplitStartPath(path_);
  Tree()->SelectPath(start.folder, nullptr);
  ShowName(start.name);
  static_cast<QAbstractButton*>(GetDlgItem(kFileConfirm))->setText(OpenMode() ? "&Open" : "&Save");
  // The start name picks the type: "sky.tga" looks up "tga". When no type has the extension, the
  // first one stays chosen.
  const size_t dot = start.name.rfind('.');
  if (dot != std::string::npos) {
    const int type = types_.FindByExtension(std::string_view(start.name).substr(dot + 1));
    if (type >= 0) combo->setCurrentIndex(type);
  }
  list->refreshEnabled = 1;
  // Called by hand because the signals are connected only below. That way the steps above do not
  // set off the handlers half way, and patterns, name and *out are settled once.
  OnTypeChanged();

  connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
  NameField()->installEventFilter(this);
  // The hook comes last, when the controls are filled. The cast fixes the address the hook
  // receives as that of the QWidget part, so it can be turned back into a QWidget pointer.
  if (hook_ != nullptr) hook_(kHookShowing, static_cast<QWidget*>(this), nullptr);
}

void CFileSelectorDlg::OnTypeChanged() {
  const int index = TypeCombo()->currentIndex();
  // Without types the combo box answers -1; the name and *out then stay as they are.
  if (index < 0 || index >= types_.Count()) return;
  const std::string& pattern = types_.Pattern(index);
  SetListPatterns(List(), pattern, true);
  const std::string name = FieldName();
  const std::string renamed = NameForType(name, pattern);
  if (renamed != name) ShowName(renamed);
  if (values_ != nullptr && out_ != nullptr) *out_ = values_[index];
}

void CFileSelectorDlg::OnSelectionChanged() {
  const std::vector<std::string> names = SelectedFiles(*List(), false);
  // A selection without files, as after it is cleared, leaves the name field alone.
  if (names.empty()) return;
  // In open mode the quoted names are only for show, since ConfirmOpen prefers the selected paths
  // to the field.
  ShowName(names.size() == 1 ? names.front() : QuotedNames(names));
  // The hook hears of the first file only. The path is a temporary that ends with this statement,
  // so a hook that keeps it must copy it.
  if (hook_ != nullptr) hook_(kHookSelection, static_cast<QWidget*>(this), JoinFolder(Folder(), names.front()).c_str());
}

void CFileSelectorDlg::OnDoubleClick() {
  const DoubleClickTarget target = FirstSelectedTarget(*List());
  switch (target.kind) {
    case DoubleClickTarget::kParent:
    case DoubleClickTarget::kFolder: Tree()->SelectPath(target.path, nullptr); break;
    // Takes the same way as the button, so in save mode a double click also asks before
    // overwriting.
    case DoubleClickTarget::kFile: OnOpen(); break;
    case DoubleClickTarget::kNothing: break;
  }
}

void CFileSelectorDlg::TellHookClosing() {
  if (hook_ == nullptr) return;
  const FileSelectorHook hook = hook_;
  // Cleared before the call, so the hook hears the closing once, even when it causes another Close
  // itself. OnOpen relies on this too: it tells the hook and then calls Close, which tells it
  // again to no effect.
  hook_ = nullptr;
  hook(kHookClosing, static_cast<QWidget*>(this), nullptr);
}

void CFileSelectorDlg::ShowName(const std::string& name) {
  shownName_ = name;
  shownText_ = QString::fromStdString(name);
  NameField()->setText(shownText_);
}

std::string CFileSelectorDlg::FieldName() const {
  const QString text = NameField()->text();
  // Compares the shown text, not the bytes, because a byte that is no UTF-8 cannot be recovered
  // from the field.
  return text == shownText_ ? shownName_ : text.toStdString();
}

void CFileSelectorDlg::OnOpen() {
  const std::string name = FieldName();
  std::vector<std::string> paths;
  if (OpenMode()) {
    const auto chosen = ConfirmOpen(SelectedFiles(*List(), true), name, Folder());
    // Nothing chosen keeps the selector open; a path too long for the callers is refused.
    if (!chosen) {
      // ConfirmOpen gives no reason for its refusal. If there was a name or a selection, only the
      // length can be the cause and the user is told; otherwise the click has no effect.
      if (!name.empty() || !SelectedFiles(*List(), true).empty())
        RunMessageBox("Orvex Ky - Error", "The path of the chosen file is too long.", 0, 1, 0);
      return;
    }
    paths = *chosen;
  } else {
    const auto path = ConfirmSave(name, types_, TypeCombo()->currentIndex(), defaultExtension_, Folder());
    if (!path) {
      if (!name.empty()) RunMessageBox("Orvex Ky - Error", "The path of the chosen file is too long.", 0, 1, 0);
      return;
    }
    // The earlier check covered the whole path, this one each part of it: a name of 300 bytes can
    // fit the buffer and still be no possible file name.
    if (!NamesFitFileSystem(*path)) {
      RunMessageBox("Orvex Ky - Error", "The name of the file is too long.", 0, 1, 0);
      return;
    }
    // The caller's preview is told that the selector closes only once it does: No keeps both.
    std::error_code error;
    // exists also catches what IsReadableFile turns down, such as a folder or a file that may not
    // be read. The error code keeps it from throwing.
    if (IsReadableFile(*path) || std::filesystem::exists(*path, error)) {
      const std::string text = "File \"" + *path + "\" already exist, do you want to overwrite it ?";
      if (RunMessageBox("Save", text.c_str(), 1, 0, 1) != 1) return;
    }
    paths.push_back(*path);
  }
  TellHookClosing();
  // Replacing frees the array of the previous confirmation, so it must stay behind every check and
  // question that can still return.
  result_ = Library().fileResults.Replace(paths);
  Close(1);
}

void CFileSelectorDlg::OnCommand(int id) {
  switch (id) {
    case kFileConfirm: OnOpen(); break;
    case kFileCancel:
    case kFileClose: Close(2); break;
    case kFileHelp: OpenHelpTopic("book2.hlp", 21, "book2/filesselector.htm", AskHelpQuestion); break;
    default: break;
  }
}

// Sends this way out through Close as well, so the hook is not left without its closing event.
void CFileSelectorDlg::reject() { Close(2); }

void CFileSelectorDlg::Close(int code) {
  TellHookClosing();
  EndDialog(code);
}

void CFileSelectorDlg::OnNameEnter() {
  const EnterAction action = NameFieldEnter(FieldName(), Folder(), OpenMode());
  if (action.confirm) {
    OnOpen();
    return;
  }
  // Set before the folder, so the new pattern is in place when the tree selects it. The chosen
  // type in the combo box does not change.
  SetListPatterns(List(), action.pattern, false);
  Tree()->SelectPath(action.folder, nullptr);
}

bool CFileSelectorDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NameField() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt has two codes for this key: Key_Return on the main keyboard and Key_Enter on the keypad.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnNameEnter();
      // The key counts as handled and goes no further, so it cannot also press a button of the
      // dialog.
      return true;
    }
  }
  return CVyxWindow::eventFilter(watched, event);
}
