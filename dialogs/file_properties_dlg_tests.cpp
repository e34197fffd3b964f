// The File Properties dialog on temporary files, driven by its control ids.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <fstream>

#include "dialogs/file_facts.h"
#include "dialogs/file_properties_dlg.h"
#include "dialogs/info_window_ports.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "vyx/static_controls.h"

namespace {

// Gives each test its own temporary folder, and reads the controls by id as a user would see them.
class FilePropertiesDialog : public dialogs_test::DialogFixture {
 protected:
  // The ports are shared by the whole process, so they are emptied here to keep one test's
  // functions from reaching the next.
  void TearDown() override {
    InfoPorts() = {};
    DialogFixture::TearDown();
  }
  std::string MakeFile(const std::string& name, size_t size) {
    const std::string path = folder_.path().toStdString() + "/" + name;
    // The unnamed stream closes at the end of the statement, so the full size is on disk before
    // the path is returned.
    std::ofstream(path) << std::string(size, 'x');
    return path;
  }
  // Works for both kinds of text control in the dialog, the static texts and the read-only edits;
  // another kind of control would give a null pointer here.
  static QString Text(const CVyxWindow& window, int id) {
    QWidget* control = window.GetDlgItem(id);
    if (auto* text = dynamic_cast<CVyxText*>(control)) return text->text();
    return dynamic_cast<QLineEdit*>(control)->text();
  }
  static int Checked(const CVyxWindow& window, int id) {
    return dynamic_cast<CVyxCheckBox*>(window.GetDlgItem(id))->GetCheck();
  }
  // GoogleTest makes a new fixture for each test, and the folder is deleted along with it.
  QTemporaryDir folder_;
};

TEST_F(FilePropertiesDialog, ShowsTheFactsOfATemporaryFile) {
  const std::string path = MakeFile("notes.txt", 1536);
  // Set explicitly so that the expected "rw-r-----" does not depend on the umask.
  chmod(path.c_str(), 0640);
  InfoPorts().fileTypeName = [](const std::string&) { return std::string("Plain text document"); };
  InfoPorts().hasOpenCommand = [](const std::string&) { return false; };
  CFilePropertiesDlg dialog(nullptr);
  dialog.Attach(path);
  SavePicture(dialog, "file_properties_dialog");
  EXPECT_EQ(dialog.windowTitle(), "Orvex Ky - File Properties (notes.txt)");
  EXPECT_EQ(Text(dialog, kFilePropName), "notes.txt");
  EXPECT_EQ(Text(dialog, kFilePropType), "Plain text document");
  EXPECT_EQ(Text(dialog, kFilePropPath), folder_.path() + "/");
  // 1536 bytes are 1.5 x 1024.
  EXPECT_EQ(Text(dialog, kFilePropSize), "1.5 Kb (1,536 bytes)");
  EXPECT_EQ(Text(dialog, kFilePropPermissions), "rw-r-----");
  // Only the colon is checked, as the user and group differ between machines.
  EXPECT_TRUE(Text(dialog, kFilePropOwner).contains(':'));
  struct stat status {};
  stat(path.c_str(), &status);
  // Formatting the time from stat with the same function keeps the check independent of the time
  // zone.
  EXPECT_EQ(Text(dialog, kFilePropModified).toStdString(), FormatFileTime(status.st_mtime));
  EXPECT_FALSE(dialog.GetDlgItem(kFilePropView)->isEnabled());  // no open command
  EXPECT_FALSE(dialog.GetDlgItem(kFilePropApply)->isEnabled());
  EXPECT_FALSE(dialog.GetDlgItem(kFilePropSystem)->isEnabled());
  EXPECT_EQ(Checked(dialog, kFilePropReadOnly), 0);
  EXPECT_EQ(Checked(dialog, kFilePropHidden), 0);
  EXPECT_TRUE(dynamic_cast<CIconWnd*>(dialog.GetDlgItem(kFilePropIcon))->HasIcon());
}

// Goes through a full round trip, from 0644 and visible to 0444 and hidden and back, checking both
// the disk and the controls after each Apply.
TEST_F(FilePropertiesDialog, AppliedAttributesChangeTheFileAndShowWhatItHas) {
  const std::string path = MakeFile("plain.png", 10);
  chmod(path.c_str(), 0644);
  CFilePropertiesDlg dialog(nullptr);
  dialog.Attach(path);
  Click(dialog, kFilePropReadOnly);
  EXPECT_TRUE(dialog.GetDlgItem(kFilePropApply)->isEnabled());
  Click(dialog, kFilePropHidden);
  Click(dialog, kFilePropApply);
  const std::string hidden = folder_.path().toStdString() + "/.plain.png";
  // The dialog must have followed the rename, or its second Apply would work on a path that is
  // gone.
  EXPECT_EQ(dialog.Path(), hidden);
  struct stat status {};
  ASSERT_EQ(stat(hidden.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0444u);
  EXPECT_EQ(Checked(dialog, kFilePropReadOnly), 1);
  EXPECT_EQ(Checked(dialog, kFilePropHidden), 1);
  EXPECT_EQ(Text(dialog, kFilePropName), ".plain.png");
  EXPECT_FALSE(dialog.GetDlgItem(kFilePropApply)->isEnabled());
  // Clearing both brings back a writable, visible file.
  Click(dialog, kFilePropReadOnly);
  Click(dialog, kFilePropHidden);
  Click(dialog, kFilePropApply);
  EXPECT_EQ(dialog.Path(), path);
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // Only the owner's write bit comes back, which equals the starting 0644 because group and others
  // could not write before.
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_NE(status.st_mode & S_IWUSR, 0u);
}

// The two files differ in size, 3 and 5 bytes, so the size tells which of them holds the visible
// name afterwards.
TEST_F(FilePropertiesDialog, UnhidingNeverReplacesAnotherFile) {
  const std::string visible = MakeFile("taken.txt", 3);
  const std::string hidden = MakeFile(".taken.txt", 5);
  EXPECT_EQ(ApplyFileAttributes(hidden, false, false), hidden);
  struct stat status {};
  ASSERT_EQ(stat(visible.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 3);
  // A folder shows its own name.
  const std::optional<FileFacts> folder = ReadFileFacts(folder_.path().toStdString() + "/");
  // Stops the test here if there are no facts, since the next line reads through the optional.
  ASSERT_TRUE(folder.has_value());
  // The path was given with a final '/', so this also checks that the slash is dropped before the
  // name is taken.
  EXPECT_EQ(folder->name, folder_.path().section('/', -1).toStdString());
  EXPECT_FALSE(ReadFileFacts(folder_.path().toStdString() + "/missing").has_value());
}

}  // namespace
