/*
 * Installs a small made-up suite into temporary folders, checks what that leaves on disk, in the
 * settings store and in the uninstall log, and runs the uninstaller from that log to see what
 * stays. The fixture builds the archives and the script anew for each of its tests; a test that
 * wants another script, archive or install folder changes it before the install helper runs, since
 * the script is read from disk at that moment. Expected sizes, failure counts and log lines are
 * derived from the fixture's files and script, so a change there must be carried into the tests.
 * The folder deletion test at the end stands apart and needs no installation.
 */
#include "setup/install_script.h"

#include <sys/stat.h>

#include <QProcess>

#include "platform/registry_store.h"
#include "setup/folder_tree.h"
#include "setup/setup_test_support.h"
#include "setup/uninstall_run.h"

namespace fs = std::filesystem;
using namespace setuptest;
using platform::RegistryRoot;

namespace {

// The script mixes quoted and bare values so that both forms are read. ArchiveFile_1 is left out
// on purpose: the list ends at the gap, so other.zip is never used. "R" makes the extraction of
// PROGRAMS recursive, while HELPEN goes without it. Some tests replace lines of this text by exact
// wording and a counted length, so an edit here must be matched there.
constexpr const char* kScript = R"([Header]
ProgramName=TestKy
Registers=TestKy
ShortcutMenu=Test Ky/Tools
Application=programs/testky

[Uninstall]
ProgramName=Test Ky
MenuName="Uninstall Test Ky"
ArchiveFile_0=uninstall.zip
Extract_0=uninstaller

[PROGRAMS]
ArchiveFile_0=programs.zip
ArchiveFile_2=other.zip
Extract_0="programs/*.*" "R"
MakeShortCut_0="programs/testky" "Test Ky"
MakeShortCut_1="programs/missing" "Missing"
MakeShortCut_2="../outside.sh" "Up"
MakeShortCut_3="programs/../../outside.sh" "Around"
MakeShortCut_4="programs/linked" "Linked"
VirtualFile_0=programs/settings.dat
WriteFileNameReg_0="Paths\Program" "programs/testky"
WriteReg_0="Internet\HomePage" "https://example.org/ky"

[HELPEN]
ArchiveFile_0=help.zip
Extract_0="help/en/*.htm"
)";

// A test may assign another path to target_ after SetUp and before Install; what SetUp put under
// the first path then stays there and shows up in listings of targetRoot_.
class InstallScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path files = setup_.Path() / "files";
    // These 17 bytes (10 for the first line, 7 for the second) are counted in the size test.
    WriteFile(files / "programs/testky", "#!/bin/sh\nexit 0\n");
    ::chmod((files / "programs/testky").c_str(), 0755);
    WriteFile(files / "programs/lib/part.so", std::string(5000, 'p'));
    WriteFile(files / "programs/testky.png", "png");
    WriteFile(files / "programs/other.txt", "other");
    WriteFile(files / "help/en/a.htm", "<p>a</p>");
    WriteFile(files / "help/en/sub/b.htm", "<p>b</p>");
    WriteFile(files / "uninstaller", "#!/bin/sh\n");
    // The entries are extracted in the order named here, and the uninstall log is compared as a
    // whole, so another order would need other expected log lines.
    Zip(files, "", (setup_.Path() / "programs.zip").string(), "programs/testky programs/testky.png programs/lib/part.so");
    Zip(files, "", (setup_.Path() / "other.zip").string(), "programs/other.txt");
    Zip(files, "", (setup_.Path() / "help.zip").string(), "help/en/a.htm help/en/sub/b.htm");
    Zip(files, "", (setup_.Path() / "uninstall.zip").string(), "uninstaller");
    WriteScript(kScript);
    target_ = (targetRoot_.Path() / "Test Ky").string();
    // What the shortcuts beyond the first try to start: a file outside the section's folder, named
    // through ".." or through a link in the folder.
    WriteFile(targetRoot_.Path() / "outside.sh", "#!/bin/sh\n");
    // The link needs its folder beforehand, so the installation normally runs into an install
    // folder that is already there. Its files are added beside the link, and its CreateDir line is
    // logged all the same.
    fs::create_directories(target_ + "/programs");
    fs::create_symlink(targetRoot_.Path() / "outside.sh", target_ + "/programs/linked");
  }

  void WriteScript(const std::string& text) { WriteFile(setup_.Path() / "orvexky.kst", text); }

  // Uses EXPECT because the ASSERT macros return without a value, which a function returning a
  // reference does not allow. The result 1 does not mean that everything went well: a run with
  // refused shortcuts, or one whose install folder is refused, gives 1 too. What went wrong is
  // told by Failures(), which the tests look at themselves.
  InstallScript& Install(InstallScript& script) {
    EXPECT_TRUE(script.ReadHeader((setup_.Path() / "orvexky.kst").string()));
    EXPECT_EQ(script.RunInstallation({"PROGRAMS", "HELPEN"}, target_, nullptr), 1);
    return script;
  }

  std::string MenuGroup() const { return user_.Applications() + "/Brelix/Test Ky/Tools"; }
  // The last part is ProgramName from the script's [Header], without a space; the "Test Ky" of
  // [Uninstall] is the name shown to the user.
  std::string UninstallFolder() const { return user_.DataFolder() + "/orvexky/Brelix/TestKy"; }
  // The marker keeps a value that is absent apart from one that is there but empty.
  std::string Setting(RegistryRoot root, const std::string& key, const std::string& value) const {
    return platform::RegistryReadValue(root, key, value).value_or("<missing>");
  }

  IsolatedUser user_;
  testsupport::TempFolder setup_;
  testsupport::TempFolder targetRoot_;
  std::string target_;
};

TEST_F(InstallScriptTest, SizeModeSumsWhatEachSectionWouldExtract) {
  InstallScript script;
  ASSERT_TRUE(script.ReadHeader((setup_.Path() / "orvexky.kst").string()));
  // The program's 17 bytes, the icon's 3 and the library's 5000 make 5020; other.txt would add 5.
  EXPECT_EQ(script.RunScriptSection("PROGRAMS", ScriptMode::kSize, ""), 17u + 3u + 5000u);  // other.zip is not listed
  EXPECT_EQ(script.RunScriptSection("HELPEN", ScriptMode::kSize, ""), 8u);             // not recursive
  // A section the script does not have counts as nothing to extract, not as an error.
  EXPECT_EQ(script.RunScriptSection("SAMPLES", ScriptMode::kSize, ""), 0u);
  EXPECT_FALSE(fs::exists(target_ + "/programs/testky"));
  EXPECT_FALSE(InstallScript().ReadHeader((setup_.Path() / "missing.kst").string()));
}

TEST_F(InstallScriptTest, InstallationWritesFilesShortcutsSettingsAndTheLog) {
  InstallScript script;
  Install(script);
  // "Up", "Around" and "Linked" are told as failures. "Missing" is not: a target that was not
  // installed just gets no menu entry.
  EXPECT_EQ(script.Failures().size(), 3u);  // the shortcuts to outside.sh
  EXPECT_EQ(ReadFile(fs::path(target_) / "programs/lib/part.so"), std::string(5000, 'p'));
  EXPECT_EQ(ReadFile(fs::path(target_) / "help/en/a.htm"), "<p>a</p>");
  EXPECT_FALSE(fs::exists(fs::path(target_) / "help/en/sub/b.htm"));
  EXPECT_FALSE(fs::exists(fs::path(target_) / "programs/other.txt"));  // ArchiveFile_1 is missing
  EXPECT_EQ(script.Uninstaller(), UninstallFolder() + "/uninstaller");

  const std::string shortcut = ReadFile(MenuGroup() + "/Test Ky.desktop");
  EXPECT_NE(shortcut.find("Exec=\"" + target_ + "/programs/testky\" %F\n"), std::string::npos) << shortcut;
  EXPECT_NE(shortcut.find("Name=Test Ky\n"), std::string::npos);
  EXPECT_NE(shortcut.find("Icon=" + target_ + "/programs/testky.png\n"), std::string::npos);
  // "Around" starts inside the install folder, yet programs/../../outside.sh climbs out of it: the
  // first ".." undoes programs, the second leaves "Test Ky". A check for a leading ".." would miss
  // it, and "Linked" has no ".." at all, so the link itself must be resolved.
  for (const char* refused : {"Missing", "Up", "Around", "Linked"})
    EXPECT_FALSE(fs::exists(MenuGroup() + "/" + refused + ".desktop")) << refused;
  const std::string log = UninstallFolder() + "/uninstall.kst";
  EXPECT_NE(ReadFile(MenuGroup() + "/Uninstall Test Ky.desktop").find(UninstallFolder() + "/uninstaller " + log),
            std::string::npos);

  // The part before the backslash in "Paths\Program" becomes a key below the program's own, the
  // rest the value's name. WriteFileNameReg stores the full path of the installed file, WriteReg
  // its text unchanged.
  EXPECT_EQ(Setting(RegistryRoot::CurrentUser, "Software\\Brelix\\TestKy\\Paths", "Program"), target_ + "/programs/testky");
  EXPECT_EQ(Setting(RegistryRoot::CurrentUser, "Software\\Brelix\\TestKy\\Internet", "HomePage"), "https://example.org/ky");
  EXPECT_EQ(Setting(RegistryRoot::CurrentUser, "Software\\Brelix\\Software", "TestKy"), target_ + "/programs/testky");
  const std::string uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TestKy";
  EXPECT_EQ(Setting(RegistryRoot::LocalMachine, uninstallKey, "DisplayName"), "Test Ky");
  // Split as a command line, the entry must give exactly two words, since the uninstaller takes
  // the log as its single argument and otherwise ends with its usage text.
  EXPECT_EQ(QProcess::splitCommand(QString::fromStdString(Setting(RegistryRoot::LocalMachine, uninstallKey, "UninstallString"))),
            (QStringList{QString::fromStdString(UninstallFolder() + "/uninstaller"), QString::fromStdString(log)}));

  // The order follows the run: for each section the extracted files, then the shortcuts, then the
  // virtual files, which are listed though they do not exist yet; after the sections come the
  // uninstaller and its menu entry. Folders follow the files, and a parent comes after its child,
  // so that it can be empty when its turn comes. The uninstall folder has no line of its own, only
  // the parents made for it.
  EXPECT_EQ(ReadFile(log), "CreateFile " + target_ + "/programs/testky\r\n"
                           "CreateFile " + target_ + "/programs/testky.png\r\n"
                           "CreateFile " + target_ + "/programs/lib/part.so\r\n"
                           "CreateFile " + MenuGroup() + "/Test Ky.desktop\r\n"
                           "CreateFile " + target_ + "/programs/settings.dat\r\n"
                           "CreateFile " + target_ + "/help/en/a.htm\r\n"
                           "CreateFile " + UninstallFolder() + "/uninstaller\r\n"
                           "CreateFile " + MenuGroup() + "/Uninstall Test Ky.desktop\r\n"
                           "CreateDir " + MenuGroup() + "\r\n"
                           "CreateDir " + target_ + "\r\n"
                           "CreateDir " + user_.Applications() + "/Brelix/Test Ky\r\n"
                           "CreateDir " + user_.Applications() + "/Brelix\r\n"
                           "CreateDir " + user_.Applications() + "\r\n"
                           "CreateDir " + user_.DataFolder() + "/orvexky/Brelix\r\n"
                           "CreateDir " + user_.DataFolder() + "/orvexky\r\n"
                           "CreateReg TestKy\r\n"
                           "CreateUIReg TestKy\r\n"
                           "DataType " + target_ + "/programs/testky\r\n");
}

TEST_F(InstallScriptTest, UninstallRemovesExactlyWhatTheLogLists) {
  InstallScript script;
  Install(script);
  // The installation never wrote this file; it goes because the log names it.
  WriteFile(fs::path(target_) / "programs/settings.dat", "made by the program");  // listed as a virtual file
  WriteFile(fs::path(target_) / "programs/mine.txt", "the user's own");
  // A neighbour's setting under the same Brelix key, which must keep that key alive when the
  // program's own keys are removed.
  platform::RegistryWriteValue(RegistryRoot::CurrentUser, "Software\\Brelix\\Other", "Kept", "yes");
  std::vector<std::string> failures;
  EXPECT_EQ(RunUninstall(script.LogPath(), &failures), 1);
  // A folder that stays because the user's file is in it is no failure.
  EXPECT_TRUE(failures.empty());

  std::vector<std::string> left;
  // The iterator gives no fixed order, hence the sort; capitals come first, so "Test Ky" stands
  // before "outside.sh". It lists a link without following it.
  for (const auto& entry : fs::recursive_directory_iterator(targetRoot_.Path())) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{target_, target_ + "/programs", target_ + "/programs/linked",
                                            target_ + "/programs/mine.txt", targetRoot_.Path().string() + "/outside.sh"}));
  EXPECT_FALSE(fs::exists(user_.Applications() + "/Brelix/Test Ky/Tools"));
  EXPECT_FALSE(fs::exists(UninstallFolder()));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Brelix\\TestKy"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine,
                                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TestKy"));
  EXPECT_EQ(Setting(RegistryRoot::CurrentUser, "Software\\Brelix\\Software", "TestKy"), "<missing>");
  EXPECT_EQ(Setting(RegistryRoot::CurrentUser, "Software\\Brelix\\Other", "Kept"), "yes");
}

// Both runs use the same folders. The stale files show that the menu group and the uninstall
// folder are emptied before they are filled again.
TEST_F(InstallScriptTest, InstallingTwiceReplacesTheMenuGroupAndWritesTheLogAnew) {
  InstallScript first;
  Install(first);
  const std::string log = ReadFile(first.LogPath());
  WriteFile(MenuGroup() + "/stale.desktop", "old");
  WriteFile(UninstallFolder() + "/stale.txt", "old");
  InstallScript second;
  Install(second);
  EXPECT_FALSE(fs::exists(MenuGroup() + "/stale.desktop"));
  EXPECT_FALSE(fs::exists(UninstallFolder() + "/stale.txt"));
  // By the second run the parent folders exist already, yet the log must still list them as made
  // by the installation; otherwise an uninstall after a reinstall would leave them behind.
  EXPECT_EQ(ReadFile(second.LogPath()), log);
}

// Names from the script that the installation deletes or the uninstaller removes must stay inside their
// folder; such a script installs its files but leaves everything outside alone.
TEST_F(InstallScriptTest, HostileScriptNamesTouchNothingOutsideTheirFolders) {
  // The names below lead to these files: orvexky/Brelix/../../escape under the data folder is its
  // escape folder, and ../outside.txt from the install folder lies in targetRoot_.
  WriteFile(user_.DataFolder() + "/escape/keep.txt", "keep");
  WriteFile(targetRoot_.Path() / "outside.txt", "keep");
  std::string script = kScript;
  // The counts 26, 18 and 35 are the lengths of the texts searched for; each must cover its line
  // exactly, or remains of the old value would stay in the script.
  script.replace(script.find("ShortcutMenu=Test Ky/Tools"), 26, "ShortcutMenu=../../escape");
  script.replace(script.find("ProgramName=TestKy"), 18, "ProgramName=../../escape");
  script.replace(script.find("VirtualFile_0=programs/settings.dat"), 35, "VirtualFile_0=../outside.txt");
  WriteScript(script);
  InstallScript run;
  Install(run);
  // The shortcuts to outside.sh add nothing here: with the menu name refused there is no group to
  // write them to, so they are not tried.
  EXPECT_EQ(run.Failures().size(), 3u);  // the menu, the program name and the virtual file
  EXPECT_EQ(ReadFile(user_.DataFolder() + "/escape/keep.txt"), "keep");
  EXPECT_EQ(ReadFile(targetRoot_.Path() / "outside.txt"), "keep");
  EXPECT_TRUE(fs::exists(fs::path(target_) / "programs/testky"));
  // Without a usable program name there is no uninstall folder, and so no log either.
  EXPECT_EQ(run.LogPath(), "");
}

// Emptying the group through the link would delete the files of the folder it points to. The link
// is refused as one failure, and the shortcuts are then not tried.
TEST_F(InstallScriptTest, AMenuGroupReachedThroughALinkIsNeitherDeletedNorUsed) {
  const fs::path outside = targetRoot_.Path() / "elsewhere";
  WriteFile(outside / "keep.desktop", "keep");
  fs::create_directories(user_.Applications() + "/Brelix/Test Ky");
  fs::create_directory_symlink(outside, MenuGroup());
  InstallScript script;
  Install(script);
  EXPECT_EQ(ReadFile(outside / "keep.desktop"), "keep");
  EXPECT_FALSE(fs::exists(outside / "Test Ky.desktop"));
  EXPECT_EQ(script.Failures().size(), 1u);
}

TEST_F(InstallScriptTest, AnInstallFolderWithALineBreakIsRefusedWhole) {
  // The log holds one record per line, so this folder's name would add a record of its own,
  // "CreateReg Everything", for the uninstaller to obey.
  target_ = (targetRoot_.Path() / "bad\nCreateReg Everything").string();
  InstallScript script;
  Install(script);
  EXPECT_EQ(script.Failures().size(), 1u);
  EXPECT_FALSE(fs::exists(target_));
  CUninstallLog log;
  ASSERT_TRUE(log.Open((targetRoot_.Path() / "log.kst").string()));
  // The refused line leaves nothing in the log, not even its first half, and the log still takes
  // the next one.
  EXPECT_FALSE(log.Add("CreateFile", "/a\r\nCreateReg x"));
  EXPECT_TRUE(log.Add("CreateFile", "/a"));
  log.Close();
  EXPECT_EQ(ReadFile(targetRoot_.Path() / "log.kst"), "CreateFile /a\r\n");
}

// An uninstall archive carrying a log of its own, naming a file and a folder of the user's: the entry is
// refused, the log the installation writes stays, and the uninstaller removes what was installed.
TEST_F(InstallScriptTest, AnArchiveEntryCannotReplaceTheUninstallLog) {
  const fs::path mine = targetRoot_.Path() / "mine";
  WriteFile(mine / "letter.txt", "the user's own");
  const fs::path files = setup_.Path() / "files";
  WriteFile(files / "uninstall.kst", "CreateFile " + (mine / "letter.txt").string() + "\r\nCreateDir " + mine.string() + "\r\n");
  fs::remove(setup_.Path() / "uninstall.zip");
  // The uninstaller is packed first and the log after it. The last file written in this mode
  // counts as the uninstaller, so the refused entry must not take that place.
  Zip(files, "", (setup_.Path() / "uninstall.zip").string(), "uninstaller uninstall.kst");
  std::string script = kScript;
  script.replace(script.find("Extract_0=uninstaller"), 21, "Extract_0=*.*");
  WriteScript(script);
  InstallScript run;
  Install(run);
  const std::vector<std::string> failures = run.Failures();
  // The three refused shortcuts are among the failures too, so the entry's refusal is counted by
  // its text; it must be told once.
  EXPECT_EQ(std::count_if(failures.begin(), failures.end(),
                          [](const std::string& f) { return f.find("uninstall.kst: the name is that of the uninstall log") != std::string::npos; }),
            1);
  EXPECT_EQ(run.Uninstaller(), UninstallFolder() + "/uninstaller");
  const std::string log = ReadFile(run.LogPath());
  EXPECT_NE(log.find("CreateFile " + target_ + "/programs/testky\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(mine.string()), std::string::npos);

  EXPECT_EQ(RunUninstall(run.LogPath(), nullptr), 1);
  EXPECT_EQ(ReadFile(mine / "letter.txt"), "the user's own");
  EXPECT_FALSE(fs::exists(target_ + "/programs/testky"));
  EXPECT_FALSE(fs::exists(UninstallFolder()));
}

// Folders that the installation makes above its own (the install folder's, the menu group's and the
// uninstall folder's parents) are logged, and the uninstaller removes them unless something else is in
// them; folders that were there before are neither logged nor removed. Settings keys left empty go too.
TEST_F(InstallScriptTest, FoldersMadeAboveTheInstallationGoWhenTheyAreEmpty) {
  // None of these folders exists yet, unlike the one SetUp made, so new and deeper are the
  // installation's to log and remove.
  target_ = (targetRoot_.Path() / "new/deeper/Test Ky").string();
  InstallScript script;
  Install(script);
  const std::string log = ReadFile(script.LogPath());
  const std::string root = targetRoot_.Path().string();
  for (const std::string& folder : {root + "/new", root + "/new/deeper", user_.Applications() + "/Brelix", user_.DataFolder() + "/orvexky"})
    EXPECT_NE(log.find("CreateDir " + folder + "\r\n"), std::string::npos) << folder;
  EXPECT_EQ(log.find("CreateDir " + root + "\r\n"), std::string::npos);
  EXPECT_EQ(log.find("CreateDir " + user_.DataFolder() + "\r\n"), std::string::npos);

  // Keeps new from being empty, while deeper, removed before it, can still go.
  WriteFile(root + "/new/kept.txt", "the user's");
  std::vector<std::string> failures;
  EXPECT_EQ(RunUninstall(script.LogPath(), &failures), 1);
  EXPECT_TRUE(failures.empty());
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(root)) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  // The "Test Ky" directly under the root is the one SetUp made for the first target_; this
  // installation never touched it.
  EXPECT_EQ(left, (std::vector<std::string>{root + "/Test Ky", root + "/Test Ky/programs", root + "/Test Ky/programs/linked",
                                            root + "/new", root + "/new/kept.txt", root + "/outside.sh"}));
  EXPECT_TRUE(fs::is_empty(user_.DataFolder()));
  // The settings keys made on the way to the installation's go with it.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, "SOFTWARE"));
}

// The menu entries carry the installed program's icon; the program's takes files, the uninstaller's
// only its log. The desktop's own validator judges both.
TEST_F(InstallScriptTest, MenuEntriesShowTheProgramsIconAndTheProgramTakesFiles) {
  ASSERT_EQ(testsupport::RunTool("desktop-file-validate --help > /dev/null"), 0);  // fails loudly when missing
  InstallScript script;
  Install(script);
  const std::string icon = "Icon=" + target_ + "/programs/testky.png\n";
  const std::string program = ReadFile(MenuGroup() + "/Test Ky.desktop");
  const std::string uninstaller = ReadFile(MenuGroup() + "/Uninstall Test Ky.desktop");
  EXPECT_NE(program.find(icon), std::string::npos) << program;
  EXPECT_NE(uninstaller.find(icon), std::string::npos) << uninstaller;
  EXPECT_NE(program.find(" %F\n"), std::string::npos);
  EXPECT_EQ(uninstaller.find("%F"), std::string::npos);
  for (const char* entry : {"/Test Ky.desktop", "/Uninstall Test Ky.desktop"})
    EXPECT_EQ(testsupport::ToolOutput("desktop-file-validate " + testsupport::ShellQuote(MenuGroup() + entry) + " 2>&1"), "")
        << entry;
}

TEST(FolderTree, DeletingATreeKeepsHiddenFilesAndUnlinksLinksWithoutEnteringThem) {
  testsupport::TempFolder root;
  const fs::path tree = root.Path() / "tree";
  const fs::path outside = root.Path() / "outside";
  WriteFile(outside / "keep.txt", "keep");
  WriteFile(tree / "a.txt", "a");
  WriteFile(tree / "sub/b.txt", "b");
  WriteFile(tree / "hidden/.keep", "h");
  // The link lies inside sub, so sub can go only when the link itself is removed; following it
  // would delete keep.txt.
  fs::create_directory_symlink(outside, tree / "sub/link");
  DeleteFolderTree(root.Path().string(), "tree", true, true);
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
  EXPECT_FALSE(fs::exists(tree / "a.txt"));
  EXPECT_FALSE(fs::exists(tree / "sub"));
  EXPECT_TRUE(fs::exists(tree / "hidden/.keep"));  // a hidden file keeps its folder and the tree
}

}  // namespace
