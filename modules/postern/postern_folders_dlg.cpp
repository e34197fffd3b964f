/*
 * Edits the list of plug-in folders in one window and asks for a new folder in a second one. The
 * list rows are the working copy: they are filled from the database at the start, changed by Add,
 * Remove and Auto Find, and reach the database only in OnOk, so Cancel leaves it as it was. The
 * second window keeps its two texts in members, which the first reads after DoModal has returned
 * 1.
 */
#include "modules/postern/postern_folders_dlg.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

#include "modules/postern/plugin_database.h"
#include "platform/ui_hooks.h"
#include "vyx/dir_tree.h"
#include "vyx/static_controls.h"

namespace {

// Counted in QString characters; limits both what the edits accept and what Cut lets through.
constexpr int kMaxText = 1024;

const DialogControl kFoldersControls[] = {
    {-1, ControlKind::kText, "Directories", 24, 4, 160, 10, kStyleLeft},
    {kFoldersList, ControlKind::kList, "", 24, 16, 160, 96, 0, FrameKind::kSunken},
    {kFoldersAdd, ControlKind::kButton, "&Add...", 190, 16, 56, 14, kStyleGroup},
    {kFoldersRemove, ControlKind::kButton, "&Remove", 190, 34, 56, 14},
    {kFoldersAutoFind, ControlKind::kButton, "Auto &Find", 190, 52, 56, 14},
    {kFoldersApply, ControlKind::kButton, "&Apply", 190, 68, 56, 14},
    {kFoldersCancel, ControlKind::kButton, "&Cancel", 190, 84, 56, 14},
    {kFoldersHelpButton, ControlKind::kButton, "&Help...", 190, 100, 56, 14},
    {kFoldersHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kFoldersClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kFoldersTemplate{"Brelix Postern - Preferences", 252, 116, 0, "MS Sans Serif", 8, kFoldersControls};

// OK starts disabled and is enabled by the first change to either edit.
const DialogControl kAddControls[] = {
    {1010, ControlKind::kText, "Name :", 24, 6, 40, 10, kStyleLeft},
    {kAddFolderName, ControlKind::kEdit, "", 66, 4, 176, 12},
    {1011, ControlKind::kText, "Directory :", 24, 22, 40, 10, kStyleLeft},
    {kAddFolderPath, ControlKind::kEdit, "", 66, 20, 176, 12},
    {-1, ControlKind::kText, "Choose Directory", 24, 38, 120, 10, kStyleLeft},
    {kAddFolderTree, ControlKind::kDirTree, "", 24, 50, 218, 108, 0, FrameKind::kSunken},
    {kAddFolderOk, ControlKind::kButton, "&OK", 24, 164, 60, 14, kStyleGroup | kStyleDisabled},
    {kAddFolderCancel, ControlKind::kButton, "&Cancel", 90, 164, 60, 14},
    {kAddFolderHelpButton, ControlKind::kButton, "&Help...", 182, 164, 60, 14},
    {kAddFolderHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kAddFolderClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kAddTemplate{"Brelix Postern : Add Directory", 248, 184, 0, "MS Sans Serif", 8, kAddControls};

// The cast holds only for a window built from kFoldersTemplate, where this id is a list.
QTreeWidget* ListOf(const CVyxWindow* window) { return static_cast<QTreeWidget*>(window->GetDlgItem(kFoldersList)); }

// Cuts before the conversion to UTF-8, so the result can have more than 1024 bytes: 1024 letters
// "é" give 2048.
std::string Cut(const QString& text) { return text.left(kMaxText).toStdString(); }

}  // namespace

CPosternDirectoriesDlg::CPosternDirectoriesDlg(PlugInDatabase* database)
    : CModuleDialog(&kFoldersTemplate, {kFoldersApply, kFoldersCancel, kFoldersClose, kFoldersHelp}, nullptr, 0,
                    "plug-ins/postern/modifdir.htm"),
      database_(database) {}

void CPosternDirectoriesDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  SetTitle("Brelix Postern - Preferences");
  QTreeWidget* list = ListOf(this);
  list->setHeaderLabels({"Name", "Directory"});
  // Lets several rows be selected, which Remove then deletes in one go.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const auto& folder : database_->Folders()) AddRow(folder.name, folder.path);
}

void CPosternDirectoriesDlg::AddRow(const std::string& name, const std::string& path) {
  QTreeWidget* list = ListOf(this);
  // The tree given as parent owns the item. Column 0 is the name and column 1 the path; OnOk reads
  // them back by these numbers.
  new QTreeWidgetItem(list, {QString::fromStdString(name), QString::fromStdString(path)});
  list->resizeColumnToContents(0);
  list->resizeColumnToContents(1);
}

void CPosternDirectoriesDlg::OnCommand(int id) {
  QTreeWidget* list = ListOf(this);
  switch (id) {
    case kFoldersAdd: {
      CPosternAddDirectoryDlg add;
      // The texts are read while add is still in scope; any other result leaves the list
      // unchanged.
      if (add.DoModal() == 1) AddRow(add.Name(), add.Path());
      return;
    }
    case kFoldersRemove:
      // Goes from the last row up, because taking a row out moves the later ones down by one: with
      // rows 1 and 2 selected, a forward loop would remove 1 and then skip the old 2.
      // takeTopLevelItem hands the item over, so it is deleted here.
      for (int row = list->topLevelItemCount() - 1; row >= 0; --row)
        if (list->topLevelItem(row)->isSelected()) delete list->takeTopLevelItem(row);
      return;
    case kFoldersAutoFind: {
      const platform::WaitCursorScope wait;
      // The rows found replace the whole list, including folders added by hand; if nothing is
      // found the list ends up empty.
      const std::vector<PlugInFolder> found = FindPhotoshopInstalls();
      list->clear();
      for (const auto& folder : found) AddRow(folder.name, folder.path);
      return;
    }
    case kFoldersHelpButton: CModuleDialog::OnCommand(kFoldersHelp); return;
    default: CModuleDialog::OnCommand(id);
  }
}

// Clears the database before scanning, so folders removed from the list drop out, and an empty
// list leaves it empty. Entry pointers taken earlier are no longer valid afterwards, which is why
// the main window refills its tree when this window returns 1.
void CPosternDirectoriesDlg::OnOk() {
  QTreeWidget* list = ListOf(this);
  database_->Clear();
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    // The path comes first and the source name second, the reverse of the column order.
    database_->ScanPlugInFolder(Cut(item->text(1)), Cut(item->text(0)), kPlugInPattern, true, true);
  }
}

CPosternAddDirectoryDlg::CPosternAddDirectoryDlg()
    : CModuleDialog(&kAddTemplate, {kAddFolderOk, kAddFolderCancel, kAddFolderClose, kAddFolderHelp}, nullptr, 0,
                    "plug-ins/postern/adddir.htm") {}

void CPosternAddDirectoryDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  SetTitle("Brelix Postern : Add Directory");
  auto* name = static_cast<CVyxEdit*>(GetDlgItem(kAddFolderName));
  auto* path = static_cast<CVyxEdit*>(GetDlgItem(kAddFolderPath));
  name->setMaxLength(kMaxText);
  path->setMaxLength(kMaxText);
  // Set before the handlers are connected, so the preset name alone does not enable OK.
  name->SetText("Adobe Photoshop");
  GetDlgItem(kAddFolderOk)->setEnabled(false);
  for (auto* edit : {name, path})
    connect(edit, &QLineEdit::textChanged, this, [this] { GetDlgItem(kAddFolderOk)->setEnabled(true); });
  auto* tree = static_cast<CVyxDirTree*>(GetDlgItem(kAddFolderTree));
  // Set before the drives are filled in, as only directories can be chosen here.
  tree->showFiles = 0;
  tree->FillDrives(nullptr);
  // An item without a path leaves the edit as it is. Otherwise the path is written into the edit,
  // whose textChanged handler then enables OK, so a click in the tree is enough to go on.
  tree->SetSelChangeHandler([tree, path](QTreeWidgetItem* item) {
    const std::string chosen = tree->GetItemPath(item);
    if (!chosen.empty()) path->SetText(QString::fromStdString(chosen));
  });
}

// Copies the texts into members so that the caller can read them through Name() and Path() once
// the window has closed.
void CPosternAddDirectoryDlg::OnOk() {
  name_ = Cut(static_cast<CVyxEdit*>(GetDlgItem(kAddFolderName))->text());
  path_ = Cut(static_cast<CVyxEdit*>(GetDlgItem(kAddFolderPath))->text());
}
