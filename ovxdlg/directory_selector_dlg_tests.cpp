/*
 * Runs the directory selector through its export three times on a temporary folder tree, leaving
 * by Cancel, OK and the close box. The buffer is filled afresh before the later runs, since each
 * one reads its start folder from it and OK replaces the contents.
 */
#include "ovxdlg/directory_selector_dlg.h"

#include <cstring>

#include "include/ovx_dialogs.h"
#include "ovxdlg/testdata/dialog_fixture.h"
#include "vyx/dir_tree.h"
#include "vyx/window_text.h"

namespace {

using DirectorySelectorFixture = DialogFixture;

TEST_F(DirectorySelectorFixture, OkWritesTheSelectedFolderAndCancelLeavesTheBuffer) {
  testsupport::TempFolder temp;
  std::filesystem::create_directories(temp.Path() / "pictures" / "summer");
  const std::string start = (temp.Path() / "pictures" / "summer").string() + "/";
  char buffer[kOvxPathBufferSize];
  std::strcpy(buffer, start.c_str());
  QString title, message;
  WhenModal([&](QWidget* dialog) {
    // Copied out while the dialog exists, as the checks come after it has gone.
    title = dialog->windowTitle();
    message = WindowText(static_cast<CVyxWindow*>(dialog)->GetDlgItem(kDirMessage));
    Click(dialog, kDirCancel);
  });
  EXPECT_EQ(ovxDlgSelectDirectory("Select folder", buffer), 0);
  EXPECT_STREQ(buffer, start.c_str());
  EXPECT_EQ(title, "Choose a directory");
  EXPECT_EQ(message, "Select folder");

  // Neither "missing" nor "deeper" exists, so the selection stops at "pictures". OK is clicked
  // without touching the tree, and so returns that start selection, with a closing slash.
  std::strcpy(buffer, (temp.Path() / "pictures" / "missing" / "deeper").string().c_str());
  WhenModal([&](QWidget* dialog) { Click(dialog, kDirOk); });
  EXPECT_EQ(ovxDlgSelectDirectory("Select folder", buffer), 1);
  // A missing start folder selects the deepest part that exists.
  EXPECT_EQ(std::string(buffer), (temp.Path() / "pictures").string() + "/");

  std::strcpy(buffer, start.c_str());
  WhenModal([&](QWidget* dialog) { Click(dialog, kDirClose); });
  EXPECT_EQ(ovxDlgSelectDirectory("Select folder", buffer), 0);
  EXPECT_STREQ(buffer, start.c_str());
}

}  // namespace
