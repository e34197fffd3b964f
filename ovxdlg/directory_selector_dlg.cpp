/*
 * Shows a modal directory tree and writes the folder chosen there into the caller's buffer. That
 * buffer is input and output at once: OnInitDialog takes the start folder from it, and OK alone
 * overwrites it, so it has to outlive the dialog. The dialog ends with 1 after OK and 2 after
 * Cancel, the close box or reject, which RunDirectorySelector turns into 1 or 0.
 */
#include "ovxdlg/directory_selector_dlg.h"

#include "ovxdlg/file_names.h"
#include "ovxdlg/message_box_dlg.h"
#include "vyx/dir_tree.h"
#include "vyx/window_text.h"

namespace {

const DialogControl kDirControls[] = {
    {kDirTree, ControlKind::kCustom, "", 24, 32, 188, 164},
    {kDirMessage, ControlKind::kText, "Message", 24, 4, 188, 24},
    {kDirClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
    {kDirOk, ControlKind::kButton, "&OK", 47, 200, 60, 12},
    {kDirCancel, ControlKind::kButton, "&Cancel", 111, 200, 60, 12},
};
const DialogTemplate kDirTemplate{"Choose a directory", 217, 216, 0, "MS Sans Serif", 8, kDirControls};

// Builds the one custom control of the template; the other ids get nullptr.
QWidget* MakeDirControl(const DialogControl& control, QWidget* parent) {
  return control.id == kDirTree ? new CVyxDirTree(parent) : nullptr;
}

}  // namespace

CDirectorySelectorDlg::CDirectorySelectorDlg(const char* message, char* path)
    : CVyxWindow(&kDirTemplate, nullptr, MakeDirControl),
      message_(QString::fromUtf8(message != nullptr ? message : "")),
      path_(path) {}

CVyxDirTree* CDirectorySelectorDlg::Tree() const { return static_cast<CVyxDirTree*>(GetDlgItem(kDirTree)); }

void CDirectorySelectorDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Choose a directory");
  AddPanel(Tree(), "Directories");
  // Set before FillDrives, so that the tree is already limited to folders when it is filled.
  Tree()->showFiles = 0;
  Tree()->FillDrives(nullptr);
  const SplitPath start = SplitStartPath(path_);
  // Folder and name are joined again, so that a start path without a closing slash keeps its last
  // part.
  Tree()->SelectPath(start.folder + start.name, nullptr);
  SetWindowText(GetDlgItem(kDirMessage), message_);
}

void CDirectorySelectorDlg::OnCommand(int id) {
  switch (id) {
    case kDirOk: {
      const std::string chosen = Tree()->GetItemPath(nullptr);
      // With no folder selected, OK does nothing and the dialog stays open.
      if (chosen.empty()) return;
      // A path that does not fit is reported and the dialog stays open for another choice.
      if (!CopyPathToBuffer(chosen, path_)) {
        RunMessageBox("Orvex Ky - Error", "The path of the chosen folder is too long.", 0, 1, 0);
        return;
      }
      EndDialog(1);
      break;
    }
    case kDirCancel:
    case kDirClose: EndDialog(2); break;
    default: break;
  }
}

void CDirectorySelectorDlg::reject() { EndDialog(2); }

int RunDirectorySelector(const char* message, char* path) {
  // Without a buffer there is neither a start folder nor a place for the answer, so no dialog is
  // shown.
  if (path == nullptr) return 0;
  CDirectorySelectorDlg dialog(message, path);
  return dialog.DoModal() == 1 ? 1 : 0;
}
