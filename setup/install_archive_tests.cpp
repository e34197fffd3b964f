#include "setup/install_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>

#include "setup/setup_paths.h"
#include "setup/setup_test_support.h"
#include "setup/zip_damage_test_support.h"
#include "setup/uninstall_log.h"

namespace fs = std::filesystem;
using namespace setuptest;

namespace {

// A tree of files made by the zip tool: stored and deflated, nested folders, an empty file, a large file.
class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(7);
    std::string noise(3 * 1024 * 1024 + 17, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + "\n";
    files_ = {{"readme.txt", "read me\n"},
              {"empty.dat", ""},
              {"bin/setup.exe", "MZ program"},
              {"bin/setup.exe.bak", "old program"},
              {"bin/my.file.exe", "other"},
              {"bin/tools/deep.exe", "deep"},
              {"data/noise.bin", noise},
              {"data/text.txt", text}};
    for (const auto& [name, bytes] : files_) WriteFile(source_.Path() / name, bytes);
    ::chmod((source_.Path() / "bin/setup.exe").c_str(), 0755);
  }

  std::string MakeArchive(const std::string& options) {
    const std::string archive = (work_.Path() / ("a" + std::to_string(count_++) + ".zip")).string();
    // Named one by one so that the archive's order is known; the folders give folder records.
    Zip(source_.Path(), options, archive,
        "readme.txt empty.dat bin bin/setup.exe bin/setup.exe.bak bin/my.file.exe bin/tools bin/tools/deep.exe data "
        "data/noise.bin data/text.txt");
    return archive;
  }

  testsupport::TempFolder source_;
  testsupport::TempFolder work_;
  testsupport::TempFolder target_;
  std::vector<std::pair<std::string, std::string>> files_;
  int count_ = 0;
};

TEST_F(ZipArchiveTest, ListsEveryRecordOfZipToolArchivesInFileOrder) {
  const std::string archive = MakeArchive("");
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(archive));
  std::string listed;
  for (const ArchiveEntry& entry : reader.Entries()) {
    listed += ReplaceChar(entry.name, '\\', '/') + "\n";
  }
  EXPECT_EQ(listed, testsupport::ToolOutput("unzip -Z1 " + testsupport::ShellQuote(archive)));
}

TEST_F(ZipArchiveTest, StoredAndDeflatedArchivesExtractByteForByteWithTheirFolders) {
  for (const std::string options : {"-0", "-6", "-9"}) {
    SCOPED_TRACE(options);
    InstallArchive reader;
    ASSERT_TRUE(reader.OpenArchive(MakeArchive(options)));
    testsupport::TempFolder target;
    EXPECT_EQ(reader.ExtractEntries("*.*", target.Path().string(), true, true, nullptr), 1);
    EXPECT_TRUE(reader.Failures().empty());
    for (const auto& [name, bytes] : files_) EXPECT_EQ(ReadFile(target.Path() / name), bytes) << name;
    struct stat info {};
    ASSERT_EQ(::stat((target.Path() / "bin/setup.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    ASSERT_EQ(::stat((target.Path() / "readme.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
  }
}

TEST_F(ZipArchiveTest, PatternsSelectByFolderAndWildcard) {
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(MakeArchive("")));
  struct Case {
    const char* pattern;
    bool recursive;
    std::uint64_t size;
  } cases[] = {
      {"bin\\*.exe", false, 10 + 11},  // setup.exe and setup.exe.bak, not my.file.exe
      {"bin\\*.exe", true, 10 + 11 + 4},
      {"BIN\\SETUP", false, 10 + 11},  // no '*': a longer name still matches
      {"bin\\*.*", false, 10 + 11 + 5},
      {"bin\\", false, 10 + 11 + 5},
      {"missing\\*.*", true, 0},
      {"*.txt", false, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(reader.CollectEntries(true, c.pattern, c.recursive), c.size) << c.pattern;
}

TEST_F(ZipArchiveTest, ExtractionWithoutFoldersWritesStraightIntoTheTargetAndLogsEachFile) {
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(MakeArchive("")));
  testsupport::TempFolder logFolder;
  CUninstallLog log;
  ASSERT_TRUE(log.Open(logFolder.File("uninstall.kst")));
  EXPECT_EQ(reader.ExtractEntries("bin\\*.exe", target_.Path().string(), false, true, &log), 1);
  log.Close();
  const std::string root = target_.Path().string();
  EXPECT_EQ(ReadFile(logFolder.File("uninstall.kst")),
            "CreateFile " + root + "/setup.exe\r\nCreateFile " + root + "/setup.exe.bak\r\nCreateFile " + root +
                "/deep.exe\r\n");
  EXPECT_EQ(reader.LastWritten(), root + "/deep.exe");
  EXPECT_FALSE(fs::exists(target_.Path() / "bin"));
}

TEST_F(ZipArchiveTest, TheProgressCallbackSeesEveryEntryAndCanStopTheRun) {
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(MakeArchive("")));
  std::vector<std::string> seen;
  reader.SetProgress([&](int what, int count, int position, const std::string& operation, const std::string& source,
                         const std::string&, const std::string&) {
    seen.push_back(std::to_string(what) + " " + std::to_string(count) + " " + std::to_string(position) + " " +
                   operation + " " + source);
    return position < 1 ? 1 : 0;
  });
  EXPECT_EQ(reader.ExtractEntries("bin\\*.*", target_.Path().string(), true, false, nullptr), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"0 3 0  ", "1 3 0 Unpacking bin/setup.exe",
                                            "1 3 1 Unpacking bin/setup.exe.bak"}));
  EXPECT_TRUE(fs::exists(target_.Path() / "bin/setup.exe"));
  EXPECT_FALSE(fs::exists(target_.Path() / "bin/setup.exe.bak"));
}

TEST_F(ZipArchiveTest, FolderNamesDifferingInCaseShareOneNode) {
  WriteFile(source_.Path() / "Data/a.txt", "a");
  WriteFile(source_.Path() / "DATA/b.txt", "bb");
  const std::string archive = work_.File("case.zip");
  Zip(source_.Path(), "", archive, "Data/a.txt DATA/b.txt");
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(archive));
  EXPECT_EQ(reader.CollectEntries(true, "data\\*.txt", false), 3u);
}

// Damage written into the data of zip-made archives, or into a field that the local header and the central
// directory both hold: each damaged entry is refused with a reason, its neighbours still extract, and
// nothing of the damaged file is left behind.
TEST_F(ZipArchiveTest, DamagedEntriesAreRefusedOneByOne) {
  // The data starts after the local header's name and extra field.
  auto dataAt = [](const ZipBytes& zip, std::size_t local) { return local + 30 + zip.Get(local + 26, 2) + zip.Get(local + 28, 2); };
  // The same change to a field of the local header and to the same field of the directory's record, which
  // sits two bytes further on.
  using FieldChange = std::function<unsigned long(unsigned long)>;
  auto inBoth = [](std::size_t field, int width, FieldChange change) {
    return [=](ZipBytes& zip, std::size_t local, std::size_t central) {
      zip.Set(local + field, width, change(zip.Get(local + field, width)));
      zip.Set(central + field + 2, width, change(zip.Get(central + field + 2, width)));
    };
  };
  struct Damage {
    const char* what;
    const char* options;
    std::function<void(ZipBytes&, std::size_t local, std::size_t central)> apply;
    const char* reason;
  } damages[] = {
      {"bad CRC field", "-6", inBoth(14, 4, [](unsigned long v) { return v ^ 0x55; }), "CRC-32 mismatch"},
      {"bad stored byte", "-0", [&](ZipBytes& zip, std::size_t local, std::size_t) { zip.Bytes()[dataAt(zip, local) + 100] ^= 1; },
       "CRC-32 mismatch"},
      {"larger size claimed", "-6", inBoth(22, 4, [](unsigned long v) { return v + 0x10000; }), "smaller than the file size"},
      {"smaller size claimed", "-6", inBoth(22, 4, [](unsigned long v) { return v & 0xFF; }), "larger than the file size"},
      {"stored sizes that differ", "-0", inBoth(22, 4, [](unsigned long v) { return v ^ 1; }), "stored data and file size differ"},
      {"unknown method", "-6", inBoth(8, 2, [](unsigned long) { return 12; }), "unknown compression method"},
      {"garbled deflate data", "-6",
       [&](ZipBytes& zip, std::size_t local, std::size_t) {
         for (std::size_t i = 0; i < 64; ++i) zip.Bytes()[dataAt(zip, local) + i] = '\xFF';
       },
       "damaged compressed data"},
  };
  const std::string middle = ReadFile(source_.Path() / "data/text.txt").substr(0, 300000);
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    WriteFile(work_.Path() / "plain/first.txt", "first");
    WriteFile(work_.Path() / "plain/middle.txt", middle);
    WriteFile(work_.Path() / "plain/last.txt", "last");
    const std::string archive = work_.File("damaged.zip");
    fs::remove(archive);
    Zip(work_.Path() / "plain", damage.options, archive, "first.txt middle.txt last.txt");
    ZipBytes zip(ReadFile(archive));
    damage.apply(zip, zip.LocalHeaders()[1], zip.CentralRecords()[1]);
    WriteFile(archive, zip.Bytes());

    InstallArchive reader;
    ASSERT_TRUE(reader.OpenArchive(archive)) << (reader.Failures().empty() ? "" : reader.Failures()[0]);
    testsupport::TempFolder target;
    EXPECT_EQ(reader.ExtractEntries("*.*", target.Path().string(), true, false, nullptr), 1);
    EXPECT_EQ(ReadFile(target.Path() / "first.txt"), "first");
    EXPECT_EQ(ReadFile(target.Path() / "last.txt"), "last");
    EXPECT_FALSE(fs::exists(target.Path() / "middle.txt"));
    ASSERT_EQ(reader.Failures().size(), 1u);
    EXPECT_NE(reader.Failures()[0].find(damage.reason), std::string::npos) << reader.Failures()[0];
    EXPECT_EQ(std::distance(fs::directory_iterator(target.Path()), fs::directory_iterator()), 2);  // no temporary left
  }
}

// An archive whose central directory is cut or whose directory and local headers disagree is refused whole
// when it is opened, with the reason after its path: none of its entries can be counted or extracted.
TEST_F(ZipArchiveTest, ACutArchiveOrOneWhoseDirectoryAndHeadersDisagreeIsRefusedWhole) {
  const std::string made = ReadFile(MakeArchive("-6"));
  for (const ZipDamage& damage : ZipDamages()) {
    SCOPED_TRACE(damage.what);
    ZipBytes zip(made);
    damage.apply(zip);
    const std::string archive = work_.File("damaged.zip");
    WriteFile(archive, zip.Bytes());
    InstallArchive reader;
    EXPECT_FALSE(reader.OpenArchive(archive));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.Entries().empty());
    ASSERT_EQ(reader.Failures().size(), 1u);
    EXPECT_TRUE(reader.Failures()[0].starts_with(archive + ": ")) << reader.Failures()[0];
    EXPECT_NE(reader.Failures()[0].find(damage.told), std::string::npos) << reader.Failures()[0];
    EXPECT_EQ(reader.CollectEntries(true, "*.*", true), 0u);
  }
  // A comment after the end record is part of a whole archive.
  ZipBytes commented(made);
  commented.Set(commented.End() + 20, 2, 7);
  commented.Bytes() += "comment";
  WriteFile(work_.File("commented.zip"), commented.Bytes());
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(work_.File("commented.zip")));
  EXPECT_EQ(reader.Entries().size(), 11u);
}

TEST(InstallArchive, FilesWithoutEntryRecordsAreNotArchives) {
  testsupport::TempFolder folder;
  WriteFile(folder.Path() / "empty.zip", "");
  WriteFile(folder.Path() / "text.zip", "PK but not a zip file at all");
  InstallArchive reader;
  EXPECT_FALSE(reader.OpenArchive(folder.File("missing.zip")));
  EXPECT_FALSE(reader.OpenArchive(folder.File("empty.zip")));
  EXPECT_FALSE(reader.OpenArchive(folder.File("text.zip")));
}

// Every entry name the setup would refuse to write, one of each kind: each is told with its reason when the
// archive opens, before anything is written; none of them is extracted nor writes anything anywhere, and
// the harmless entries beside them still land.
TEST(InstallArchive, RefusedEntryNamesAreToldWhenTheArchiveOpens) {
  const std::pair<std::string, const char*> refused[] = {
      {"../escape.txt", "goes up a folder"},
      {"a/../../escape.txt", "goes up a folder"},
      {"a\\..\\..\\escape.txt", "goes up a folder"},
      {"..", "goes up a folder"},
      {"a/..", "goes up a folder"},
      {"/tmp/escape.txt", "the name is absolute"},
      {"\\escape.txt", "the name is absolute"},
      {"C:\\escape.txt", "starts with a drive"},
      {"c:escape.txt", "starts with a drive"},
      {"./escape.txt", "empty or \".\" folder name"},
      {"a//escape.txt", "empty or \".\" folder name"},
      {"a/./escape.txt", "empty or \".\" folder name"},
      {"esc\nape.txt", "control character"},
      {"esc\rape.txt", "control character"},
      {"tab\there.txt", "control character"},
      {"d/" + std::string(300, 'n'), "(300 bytes) is longer than the 255 bytes a file name may have"},
      {"clash", "also that of a folder of the archive"},
  };
  testsupport::TempFolder root;
  const fs::path target = root.Path() / "target";
  fs::create_directories(target);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, reason] : refused) entries.emplace_back(name, "evil");
  entries.emplace_back("ok/fine.txt", "fine");
  entries.emplace_back("clash/inside.txt", "inside");
  WriteFile(root.Path() / "hostile.zip", StoredArchive(entries));

  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(root.File("hostile.zip")));
  ASSERT_EQ(reader.Failures().size(), std::size(refused));
  for (std::size_t i = 0; i < std::size(refused); ++i)
    EXPECT_NE(reader.Failures()[i].find(refused[i].second), std::string::npos) << reader.Failures()[i];
  EXPECT_EQ(reader.Entries().size(), 2u);
  EXPECT_EQ(reader.CollectEntries(true, "*.*", true), 4u + 6u);
  for (const bool keepFolders : {true, false}) {
    EXPECT_EQ(reader.ExtractEntries("*.*", target.string(), keepFolders, true, nullptr), 1);
    EXPECT_EQ(ReadFile(target / (keepFolders ? "ok/fine.txt" : "fine.txt")), "fine");
  }
  EXPECT_EQ(reader.Failures().size(), std::size(refused));
  EXPECT_FALSE(fs::exists(root.Path() / "escape.txt"));
  EXPECT_FALSE(fs::exists("/tmp/escape.txt"));
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root.Path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 5u);  // the archive, and fine.txt and inside.txt twice
}

// The file system takes names of up to 255 bytes; writing through a temporary first must not shorten
// that. A longer name is refused when the archive opens.
TEST(InstallArchive, NamesUpToTheFileSystemsLimitExtract) {
  testsupport::TempFolder root;
  const std::size_t lengths[] = {244, 250, 255, 256};
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::size_t length : lengths) files.emplace_back("d/" + std::string(length, 'n'), std::to_string(length));
  WriteFile(root.Path() / "long.zip", StoredArchive(files));
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(root.File("long.zip")));
  ASSERT_EQ(reader.Failures().size(), 1u);
  EXPECT_NE(reader.Failures()[0].find("(258 bytes)"), std::string::npos) << reader.Failures()[0];
  EXPECT_NE(reader.Failures()[0].find("(256 bytes) is longer than the 255 bytes"), std::string::npos) << reader.Failures()[0];
  const fs::path target = root.Path() / "target";
  EXPECT_EQ(reader.ExtractEntries("*.*", target.string(), true, true, nullptr), 1);
  for (const std::size_t length : {244, 250, 255})
    EXPECT_EQ(ReadFile(target / "d" / std::string(length, 'n')), std::to_string(length)) << length;
  EXPECT_EQ(reader.Failures().size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(target / "d"), fs::directory_iterator()), 3);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Names nested as deep as an entry record allows would build a folder tree too deep to walk: an over-long,
// over-deep or hollow name is refused with its reason when the archive opens, and the rest of the archive is
// counted and extracted as usual.
TEST(InstallArchive, OverlongAndOverdeepNamesAreRefusedAndTheRestIsWalked) {
  testsupport::TempFolder root;
  const std::string hollow = "programs/" + std::string(65000, '/');
  const std::string deep = "programs/" + Repeated("a/", 300) + "x.txt";
  WriteFile(root.Path() / "deep.zip", StoredArchive({{hollow, ""},
                                                     {deep, "deep"},
                                                     {"programs/" + std::string(3000, '/') + "sub/y.txt", "yy"},
                                                     {"programs/ok.txt", "ok"}}));
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(root.File("deep.zip")));
  const std::vector<std::string>& failures = reader.Failures();
  ASSERT_EQ(failures.size(), 3u);
  const auto told = [&](const std::string& reason) {
    return std::count_if(failures.begin(), failures.end(),
                         [&](const std::string& failure) { return failure.find(reason) != std::string::npos; });
  };
  EXPECT_EQ(told("the name is longer than 4095 bytes"), 1);
  EXPECT_EQ(told("the name is nested deeper than 256 folders"), 1);
  EXPECT_EQ(told("empty or \".\" folder name"), 1);
  for (const std::string& failure : failures) EXPECT_LT(failure.size(), 400u);  // the names are cut in the messages
  EXPECT_EQ(reader.CollectEntries(true, "programs\\*.*", true), 2u);
  EXPECT_EQ(reader.CollectEntries(true, "programs\\" + Repeated("a\\", 300) + "*.*", true), 0u);
  EXPECT_EQ(reader.ExtractEntries("programs\\*.*", root.Path().string(), true, true, nullptr), 1);
  EXPECT_EQ(ReadFile(root.Path() / "programs/ok.txt"), "ok");
  EXPECT_EQ(failures.size(), 3u);
}

// Archives the zip tool writes in forms the setup does not read: each is refused when it opens with a reason
// that names what it is, not as cut or damaged.
TEST(InstallArchive, Zip64AndSplitArchivesAreNamedAsSuch) {
  testsupport::TempFolder root;
  WriteFile(root.Path() / "file.txt", "text of the file\n");
  std::string noise(200000, '\0');
  std::mt19937 random(3);
  for (char& c : noise) c = static_cast<char>(random());
  WriteFile(root.Path() / "noise.bin", noise);
  const struct {
    const char* what;
    const char* command;  // run in the folder, makes a.zip
    const char* told;
  } forms[] = {
      {"a file added from a stream", "cat file.txt | zip -q a.zip -", "ZIP64 archive"},
      {"ZIP64 records forced", "zip -q -fz a.zip file.txt", "ZIP64 archive"},
      {"a split archive in one piece", "zip -q -s 64k a.zip file.txt", "split archive"},
      {"the last piece of a split archive", "zip -q -s 64k a.zip noise.bin", "split archive"},
  };
  ASSERT_EQ(testsupport::RunTool("zip -h > /dev/null"), 0);  // fails loudly when zip is missing
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    for (const char* piece : {"a.zip", "a.z01", "a.z02", "a.z03", "a.z04"}) fs::remove(root.Path() / piece);
    ASSERT_EQ(testsupport::RunTool("cd " + testsupport::ShellQuote(root.Path().string()) + " && " + form.command), 0);
    InstallArchive reader;
    EXPECT_FALSE(reader.OpenArchive(root.File("a.zip")));
    ASSERT_EQ(reader.Failures().size(), 1u);
    EXPECT_NE(reader.Failures()[0].find(form.told), std::string::npos) << reader.Failures()[0];
    EXPECT_EQ(reader.Failures()[0].find("cut or damaged"), std::string::npos) << reader.Failures()[0];
  }
}

TEST(InstallArchive, SymbolicLinksInTheTargetAreNeverFollowed) {
  testsupport::TempFolder root;
  const fs::path target = root.Path() / "target";
  const fs::path outside = root.Path() / "outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  WriteFile(outside / "victim.txt", "keep");
  fs::create_directory_symlink(outside, target / "linked");
  fs::create_symlink(outside / "victim.txt", target / "victim.txt");
  WriteFile(root.Path() / "links.zip",
            StoredArchive({{"linked/new.txt", "evil"}, {"linked/victim.txt", "evil"}, {"victim.txt", "replaced"}}));
  InstallArchive reader;
  ASSERT_TRUE(reader.OpenArchive(root.File("links.zip")));
  EXPECT_EQ(reader.ExtractEntries("*.*", target.string(), true, true, nullptr), 1);
  EXPECT_EQ(reader.Failures().size(), 2u);  // the two entries under the linked folder
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_EQ(ReadFile(outside / "victim.txt"), "keep");
  // The link at the file's own name is replaced by the file, not written through.
  EXPECT_FALSE(fs::is_symlink(target / "victim.txt"));
  EXPECT_EQ(ReadFile(target / "victim.txt"), "replaced");
}

// Opening finds each entry's folder among its siblings at once: eight times the folders take about eight times
// as long, not sixty-four. Each size is timed in the thread's own CPU time at its best of five, so a loaded
// machine slows it little.
TEST(InstallArchive, OpeningTakesTimeInProportionToTheNumberOfFolders) {
  testsupport::TempFolder root;
  const auto bestOpeningTime = [&](int folders) {
    const std::string path = root.File("folders" + std::to_string(folders) + ".zip");
    WriteFile(path, ManyFoldersArchive(folders));
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      InstallArchive reader;
      const double start = ThreadCpuSeconds();
      EXPECT_TRUE(reader.OpenArchive(path));
      best = std::min(best, ThreadCpuSeconds() - start);
      EXPECT_EQ(reader.CollectEntries(true, "*.*", true), static_cast<std::uint64_t>(folders));
    }
    return best;
  };
  const double small = bestOpeningTime(5000);
  const double large = bestOpeningTime(40000);
  EXPECT_LT(large / small, 24.0) << small << " s for 5,000 folders, " << large << " s for 40,000";
}

}  // namespace
