/*
 * Runs the picture module's file helpers against real files in a temporary folder and checks both
 * what they answer and what they leave on disk. Path text helpers are checked on plain strings,
 * while the other tests build their own folder, call a helper, and then look at the result through
 * a second helper or a direct byte read. Result codes differ between helpers: most answer 1 or 0,
 * but forced deletion answers 0 or -1. Copy failures are also seen through message boxes, which a
 * recording hook collects for as long as it is in scope.
 */
#include "picture/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/ui_hooks.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Records the message boxes shown while it is installed.
class RecordingHooks : public platform::UiHooks {
 public:
  // Installs itself on construction, and the destructor installs null rather than whatever was
  // there before, so two of these should not overlap in one test.
  RecordingHooks() { platform::InstallUiHooks(this); }
  ~RecordingHooks() override { platform::InstallUiHooks(nullptr); }
  // Caption and text of one box share an index in the two vectors, while okShown keeps only the
  // value of the latest call.
  int MessageBox(const std::string& caption, const std::string& text, bool, bool ok, bool) override {
    captions.push_back(caption);
    texts.push_back(text);
    okShown = ok;
    return 1;
  }
  std::vector<std::string> captions, texts;
  bool okShown = false;
};

TEST(FileHelpersTest, PathTextHelpers) {
  // A slash is added only between two non-empty parts when the folder does not already end in one,
  // so joining never turns an empty folder into the root.
  EXPECT_EQ(JoinPath("/", "a.bmp"), "/a.bmp");
  EXPECT_EQ(JoinPath("/dir", "a.bmp"), "/dir/a.bmp");
  EXPECT_EQ(JoinPath("/dir/", "a.bmp"), "/dir/a.bmp");
  EXPECT_EQ(JoinPath("", "a.bmp"), "a.bmp");
  EXPECT_EQ(JoinPath("/dir", ""), "/dir");
  EXPECT_EQ(JoinPath("", ""), "");

  EXPECT_EQ(FindFileName("/dir/a.bmp"), "a.bmp");
  EXPECT_EQ(GetFileNamePart("a.bmp"), "a.bmp");
  EXPECT_EQ(FindFileName("/dir/"), "");
  EXPECT_EQ(FindFileExtension("a.tar.GZ"), "GZ");
  // A name without a dot comes back whole as its own extension, so a caller cannot take a
  // non-empty answer as proof that there is one.
  EXPECT_EQ(GetFileExtension("README"), "README");
  std::string name = "photo.final.png";
  RemoveExtension(name);
  EXPECT_EQ(name, "photo.final");
  name = "README";
  RemoveExtension(name);
  EXPECT_EQ(name, "README");
  // Only the file-name part loses its extension; a dot in a folder name stays.
  for (auto [path, expected] : {std::pair{"/a.b/photo.cut", "/a.b/photo"}, {"/a.b/photo", "/a.b/photo"},
                                {"/a.b/c.d.cut", "/a.b/c.d"}, {"photo.cut", "photo"}}) {
    name = path;
    RemoveNameExtension(name);
    EXPECT_EQ(name, expected) << path;
  }

  // The flag drops the closing slash; by default the folder keeps it, and a bare file name gives
  // an empty folder.
  EXPECT_EQ(ExtractFolder("/one/two/file.txt", false), "/one/two/");
  EXPECT_EQ(ExtractFolder("/one/two/file.txt", true), "/one/two");
  EXPECT_EQ(ExtractFolder("file.txt", false), "");

  // Components count from 0 and the leading slash adds no empty one, so "/one/two/file.txt" has
  // indexes 0 to 2. A trailing slash adds none either, which is why index 2 of "one/two/" has no
  // value.
  EXPECT_EQ(ExtractPathComponent("/one/two/file.txt", 0), "one");
  EXPECT_EQ(ExtractPathComponent("/one/two/file.txt", 1), "two");
  EXPECT_EQ(ExtractPathComponent("/one/two/file.txt", 2), "file.txt");
  EXPECT_EQ(ExtractPathComponent("/one/two/file.txt", 3), std::nullopt);
  EXPECT_EQ(ExtractPathComponent("one/two/", 1), "two");
  EXPECT_EQ(ExtractPathComponent("one/two/", 2), std::nullopt);
  EXPECT_EQ(ExtractPathComponent("/one", -1), std::nullopt);
}

TEST(FileHelpersTest, ExistenceTellsFilesFromFoldersWithoutChangingTheCurrentFolder) {
  testsupport::TempFolder folder;
  const auto before = std::filesystem::current_path();
  WriteFileBytes(folder.File("a.bmp"), "12345");
  // Opening a FIFO for reading normally waits for a writer, so an existence check that opened the
  // path would hang here.
  ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
  EXPECT_EQ(FileExists(folder.File("a.bmp")), 1);
  EXPECT_EQ(FileExists(folder.Path().string()), 0);
  EXPECT_EQ(FileExists(folder.File("missing")), 0);
  EXPECT_EQ(FileExists(""), 0);
  EXPECT_EQ(FileExists(folder.File("pipe")), 1) << "and does not block on a FIFO";
  EXPECT_EQ(FileExistsIn(folder.Path().string(), "a.bmp"), 1);
  EXPECT_EQ(FileExistsIn("", ""), 0);
  EXPECT_EQ(FolderExists(folder.Path().string()), 1);
  EXPECT_EQ(FolderExists(folder.File("a.bmp")), 0);
  EXPECT_EQ(FolderExists(folder.File("missing")), 0);
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(GetFileLength(folder.File("a.bmp")), 5);
  EXPECT_EQ(GetFileLength(folder.File("missing")), 0);
  // Length 0 is the answer for a missing file and for a folder as well as for an empty file, so it
  // cannot stand in for an existence check.
  EXPECT_EQ(GetFileLength(folder.Path().string()), 0);
}

TEST(FileHelpersTest, CreateFolderPathMakesEveryMissingParent) {
  testsupport::TempFolder folder;
  const std::string root = folder.File("a");
  EXPECT_EQ(CreateFolderPath(root, "b/c/"), 1);
  EXPECT_EQ(FolderExists(root + "/b/c"), 1);
  EXPECT_EQ(CreateFolderPath(root, "b"), 0) << "an existing folder is not made again";
  // The root with nothing to add counts as success, unlike the existing folder "b" just above,
  // which answers 0.
  EXPECT_EQ(CreateFolderPath("/", ""), 1);
  EXPECT_EQ(CreateFolderPath("", "/"), 1);
  WriteFileBytes(folder.File("file"), "x");
  // The parent is a regular file, so no folder can be made below it.
  EXPECT_EQ(CreateFolderPath(folder.File("file"), "sub"), 0);
  // Paths longer than the old 260-character limit work as any other.
  std::string deep = folder.Path().string();
  while (deep.size() < 400) deep += "/a-rather-long-folder-name";
  // None of the repeated folders exists yet, so this single call makes the whole chain. Each name
  // has 25 characters, far below the usual limit for one name, so only the total length is put to
  // the test.
  EXPECT_EQ(CreateFolderPath(deep, "last"), 1);
  WriteFileBytes(deep + "/last/file.bin", "data");
  EXPECT_EQ(ListFolderFiles(deep + "/last", "*.*"), std::vector<std::string>{deep + "/last/file.bin"});
  EXPECT_EQ(CopyFileChecked(deep + "/last", "file.bin", deep, "copy.bin", false), 1);
  EXPECT_EQ(ReadFileBytes(deep + "/copy.bin"), "data");
}

TEST(FileHelpersTest, DeleteFileForcedRemovesReadOnlyFiles) {
  testsupport::TempFolder folder;
  WriteFileBytes(folder.File("locked.txt"), "x");
  ASSERT_EQ(chmod(folder.File("locked.txt").c_str(), 0444), 0);
  EXPECT_EQ(DeleteFileForced(folder.Path().string(), "locked.txt"), 0);
  EXPECT_EQ(FileExists(folder.File("locked.txt")), 0);
  // The file is already gone, so a second deletion is a failure and not a silent success.
  EXPECT_EQ(DeleteFileForced(folder.Path().string(), "locked.txt"), -1);
  EXPECT_EQ(DeleteFileForced(folder.Path().string(), ""), -1) << "a folder is never removed";
}

TEST(FileHelpersTest, CopyFileCheckedHonoursFailIfExistsAndReportsFailures) {
  testsupport::TempFolder folder;
  const std::string dir = folder.Path().string();
  WriteFileBytes(folder.File("src.txt"), "new");
  WriteFileBytes(folder.File("dst.txt"), "old");
  RecordingHooks hooks;

  // An existing target is left alone and the call still answers 1 without a message, so 1 here
  // does not mean that the bytes were copied.
  EXPECT_EQ(CopyFileChecked(dir, "src.txt", dir, "dst.txt", true), 1);
  EXPECT_EQ(ReadFileBytes(folder.File("dst.txt")), "old") << "fail-if-exists keeps the target";
  EXPECT_EQ(CopyFileChecked(dir, "src.txt", dir, "fresh.txt", true), 1);
  EXPECT_EQ(ReadFileBytes(folder.File("fresh.txt")), "new");
  // The target is read-only before the overwriting copy, which must replace its contents all the
  // same.
  ASSERT_EQ(chmod(folder.File("dst.txt").c_str(), 0444), 0);
  EXPECT_EQ(CopyFileChecked(dir, "src.txt", dir, "dst.txt", false), 1);
  EXPECT_EQ(ReadFileBytes(folder.File("dst.txt")), "new");
  EXPECT_TRUE(hooks.texts.empty());

  // Fail-if-exists with a copy that fails and no target: reported, not called a success.
  EXPECT_EQ(CopyFileChecked(dir, "missing.txt", dir, "none.txt", true), 0);
  ASSERT_EQ(hooks.texts.size(), 1u);
  EXPECT_EQ(hooks.captions[0], "Error");
  EXPECT_TRUE(hooks.okShown);
  EXPECT_EQ(hooks.texts[0], "Cannot copy file\n\t\"" + folder.File("missing.txt") + "\"\nTo\n\t\"" +
                                folder.File("none.txt") + "\".");
  // A source that cannot be read, or the target itself, never costs the target its contents.
  EXPECT_EQ(CopyFileChecked(dir, "missing.txt", dir, "dst.txt", false), 0);
  // The extra slash spells the same file differently, so comparing the two path texts would not
  // show that source and target are one.
  EXPECT_EQ(CopyFileChecked(dir, "dst.txt", dir + "/", "dst.txt", false), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("dst.txt")), "new");
  EXPECT_EQ(CopyFileChecked(dir, "src.txt", folder.File("no-folder"), "x.txt", false), 0);
  // One message from the copy without a target and one from each of the three failures after it
  // make four.
  EXPECT_EQ(hooks.texts.size(), 4u);
}

TEST(FileHelpersTest, ListsMatchingVisibleFilesSortedWithoutRegardToCase) {
  testsupport::TempFolder folder;
  const std::string dir = folder.Path().string();
  // Each name stands for one rule: upper-case extension, upper-case name, leading dot, other
  // extension, and no dot at all. The folder made next has a matching name but is not a file.
  for (const char* name : {"b.BMP", "a.bmp", "C.bmp", ".hidden.bmp", "notes.txt", "bmp"}) WriteFileBytes(folder.File(name), "x");
  std::filesystem::create_directory(folder.File("folder.bmp"));
  EXPECT_EQ(ListFolderFileNames(dir, "*.bmp"), (std::vector<std::string>{"a.bmp", "b.BMP", "C.bmp"}));
  // "*.*" also matches "bmp", which has no dot, although "*.bmp" does not. Byte order would put
  // "C.bmp" first; ignoring case puts it after "bmp".
  EXPECT_EQ(ListFolderFileNames(dir, "*.*"), (std::vector<std::string>{"a.bmp", "b.BMP", "bmp", "C.bmp", "notes.txt"}));
  // "?" stands for exactly one character, so "notes.txt" does not match. The next pattern matches
  // it although the case of the letter differs.
  EXPECT_EQ(ListFolderFiles(dir + "/", "?.txt"), std::vector<std::string>{});
  EXPECT_EQ(ListFolderFiles(dir + "/", "N*"), std::vector<std::string>{folder.File("notes.txt")});
  EXPECT_TRUE(ListFolderFiles(folder.File("missing"), "*.*").empty());
}

TEST(FileHelpersTest, SystemAndCurrentFolders) {
  std::string system, current;
  EXPECT_EQ(GetWindowsAndCurrentFolder(&system, &current), 1);
  EXPECT_EQ(current, std::filesystem::current_path().string());
  EXPECT_FALSE(system.empty());
  EXPECT_EQ(GetWindowsAndCurrentFolder(nullptr, nullptr), 1);
}

}  // namespace
