/*
 * Checks the selector's decisions without a window, against real files in a temporary folder. The
 * fixture makes three small pictures and a subfolder, and each test passes names, types and
 * folders straight to the functions and compares the paths that come back. The length tests derive
 * their names from kOvxPathBufferSize and the folder's own length, so they hold wherever the
 * temporary folder lies.
 */
#include "ovxdlg/file_selection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "include/path_buffer.h"
#include "ovxdlg/file_names.h"
#include "testsupport/temp_folder.h"

namespace {

class FileSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ends with '/' so that the tests can write an expected path as folder_ plus a name.
    folder_ = temp_.Path().string() + "/";
    for (const char* name : {"a.bmp", "b.bmp", "sky.Bmp"}) std::ofstream(temp_.File(name)) << "x";
    std::filesystem::create_directory(temp_.Path() / "sub");
  }
  testsupport::TempFolder temp_;
  std::string folder_;
};

TEST_F(FileSelection, OpenReturnsTheSelectedFilesInListOrder) {
  // The order b, a, sky is not alphabetical, so a confirmation that sorted the paths would be
  // noticed. The quoted text in the name field has no effect while files are selected.
  const std::vector<std::string> selected = {folder_ + "b.bmp", folder_ + "a.bmp", folder_ + "sky.Bmp"};
  EXPECT_EQ(ConfirmOpen(selected, "\"b.bmp\"\"a.bmp\"\"sky.Bmp\"", folder_), selected);
}

TEST_F(FileSelection, OpenWithoutASelectionTakesTheTypedName) {
  EXPECT_EQ(ConfirmOpen({}, "a.bmp", folder_), std::vector<std::string>{folder_ + "a.bmp"});
  // A full path of a readable file stays as typed.
  EXPECT_EQ(ConfirmOpen({}, temp_.File("sky.Bmp"), "/elsewhere/"), std::vector<std::string>{temp_.File("sky.Bmp")});
  // No such file exists: ConfirmOpen does not check the disk and leaves that to its caller.
  EXPECT_EQ(ConfirmOpen({}, "new.bmp", folder_), std::vector<std::string>{folder_ + "new.bmp"});
}

// Only an absolute typed path is taken as it is: a bare name is the shown folder's entry even when the
// process's working folder holds a file of that name.
TEST_F(FileSelection, ATypedNameNamesTheShownFoldersEntryWhateverTheWorkingFolderHolds) {
  // The temporary folder's name is part of the file name, so the stray file is unlikely to meet a
  // real one in the working folder.
  const std::string name = "typed-name-" + temp_.Path().filename().string() + ".bmp";
  const std::filesystem::path stray = std::filesystem::current_path() / name;
  std::ofstream(stray) << "x";
  std::ofstream(temp_.File(name)) << "x";
  FileTypeList types;
  types.Parse("BMP Image File (*.bmp)|*.bmp||");
  EXPECT_EQ(ConfirmOpen({}, name, folder_), std::vector<std::string>{folder_ + name});
  EXPECT_EQ(ConfirmSave(name, types, 0, "BMP", folder_), folder_ + name);
  // The name is absolute, so "/elsewhere/" is not used, and its own extension keeps the type from
  // adding one.
  EXPECT_EQ(ConfirmSave(temp_.File("sky.Bmp"), types, 0, "BMP", "/elsewhere/"), temp_.File("sky.Bmp"));
  // The stray file lies outside the temporary folder and has to be removed by hand. The checks
  // above are EXPECTs, which let the test run on to this line when they fail.
  std::filesystem::remove(stray);
}

TEST_F(FileSelection, NamesLongerThanTheFileSystemTakesAreTold) {
  EXPECT_TRUE(NamesFitFileSystem(folder_ + std::string(255, 'n') + "/x.bmp"));
  // A part that is too long is found both at the end of the path and, in the next check, in the
  // middle of it.
  EXPECT_FALSE(NamesFitFileSystem(folder_ + std::string(256, 'n')));
  EXPECT_FALSE(NamesFitFileSystem(folder_ + std::string(256, 'n') + "/x.bmp"));
}

TEST_F(FileSelection, OpenWithNothingChosenKeepsTheSelectorOpen) {
  EXPECT_EQ(ConfirmOpen({}, "", folder_), std::nullopt);
}

TEST_F(FileSelection, PathsTooLongForTheCallersBufferAreRefusedNotCut) {
  // The name alone has as many bytes as the buffer, which leaves no room for the terminating zero,
  // whatever the folder is.
  const std::string longName(kOvxPathBufferSize, 'n');
  EXPECT_EQ(ConfirmOpen({}, longName, folder_), std::nullopt);
  EXPECT_EQ(ConfirmOpen({folder_ + longName}, "", folder_), std::nullopt);
  FileTypeList types;
  types.Parse("BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||");
  EXPECT_EQ(ConfirmSave(longName, types, 0, "BMP", folder_), std::nullopt);
  // The longest name that still fits with the folder, the extension and the terminating zero.
  const std::string fits(kOvxPathBufferSize - 1 - folder_.size() - 4, 'n');
  // The 4 taken off is the length of ".Bmp", so the full path has kOvxPathBufferSize - 1 bytes.
  // One more 'n' makes it kOvxPathBufferSize, and it is refused.
  EXPECT_EQ(ConfirmSave(fits, types, 0, "BMP", folder_), folder_ + fits + ".Bmp");
  EXPECT_EQ(ConfirmSave(fits + "n", types, 0, "BMP", folder_), std::nullopt);

  char buffer[kOvxPathBufferSize];
  // The filling shows whether a refused copy wrote anything: the zero in front and the 'x' behind
  // it must both still be there.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  buffer[0] = '\0';
  EXPECT_FALSE(CopyPathToBuffer(std::string(kOvxPathBufferSize, '/'), buffer));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
  EXPECT_TRUE(CopyPathToBuffer("/tmp/pictures/", buffer));
  EXPECT_STREQ(buffer, "/tmp/pictures/");
}

TEST_F(FileSelection, SaveCompletesTheNameByTheChosenType) {
  FileTypeList types;
  types.Parse("BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||");
  EXPECT_EQ(ConfirmSave("sky", types, 0, "BMP", folder_), folder_ + "sky.Bmp");
  // Type 1 is "*.*", so the ending is the default extension in its own spelling, "BMP" and not
  // "Bmp".
  EXPECT_EQ(ConfirmSave("sky", types, 1, "BMP", folder_), folder_ + "sky.BMP");
  EXPECT_EQ(ConfirmSave("sky.tga", types, 0, "BMP", folder_), folder_ + "sky.tga");
  EXPECT_EQ(ConfirmSave("", types, 0, "BMP", folder_), std::nullopt);
  FileTypeList none;
  // Without types, index 0 is out of range and the default extension is used.
  EXPECT_EQ(ConfirmSave("sky", none, 0, "OVC", folder_), folder_ + "sky.OVC");
}

TEST_F(FileSelection, EnterConfirmsAFileOrFiltersByAPattern) {
  EXPECT_TRUE(NameFieldEnter("a.bmp", folder_, true).confirm);
  // A missing file confirms in save mode, while the last check of this test shows that in open
  // mode it does not.
  EXPECT_TRUE(NameFieldEnter("new.bmp", folder_, false).confirm);
  const EnterAction filter = NameFieldEnter("*.txt", folder_, false);
  EXPECT_FALSE(filter.confirm);
  EXPECT_EQ(filter.folder, folder_);
  EXPECT_EQ(filter.pattern, "*.txt");
  // The pattern may carry a folder: the joined path is split at its last '/', so "sub/" goes to
  // the folder and "*.bmp" to the pattern.
  const EnterAction into = NameFieldEnter("sub/*.bmp", folder_, true);
  EXPECT_FALSE(into.confirm);
  EXPECT_EQ(into.folder, folder_ + "sub/");
  EXPECT_EQ(into.pattern, "*.bmp");
  EXPECT_FALSE(NameFieldEnter("missing.bmp", folder_, true).confirm);
}

}  // namespace
