/*
 * Tests the registry store through its public functions against real hive files. Each test first
 * makes a TempSettingsStore, whose Path() is the folder where the hive files appear. Several tests
 * go round the store and read, write or lock those files directly, to check what reaches the disk
 * and how outside changes are taken in. Two tests fork to run the store from two processes at
 * once; there the child reports through its exit code, because a failed expectation in the child
 * would not count in the parent.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testsupport/temp_folder.h"

namespace platform {
namespace {

constexpr auto kUser = RegistryRoot::CurrentUser;

TEST(RegistryStoreTest, KeysMatchWithoutRegardToCaseAndKeepTheirCase) {
  testsupport::TempSettingsStore store;
  ASSERT_EQ(RegistryWriteValue(kUser, "Software\\Brelix\\OrvexKy", "EnableAnim", "1"), kRegistrySuccess);
  // The trailing backslash also checks that the path is normalised before the lookup.
  EXPECT_EQ(RegistryReadValue(kUser, "SOFTWARE\\brelix\\ORVEXKY\\", "enableanim"), "1");
  // Adds a new sub-key through parents spelled in another case. The two enumerations below show
  // that this makes no second Software or OrvexKy.
  ASSERT_EQ(RegistryWriteValue(kUser, "software\\BRELIX\\orvexky\\Options", "X", "2"), kRegistrySuccess);
  EXPECT_EQ(RegistrySubKeys(kUser, ""), std::vector<std::string>{"Software"});
  EXPECT_EQ(RegistrySubKeys(kUser, "software\\brelix"), std::vector<std::string>{"OrvexKy"});
  // Overwriting under another case must change the data only; the value name keeps its first
  // spelling.
  ASSERT_EQ(RegistryWriteValue(kUser, "Software\\Brelix\\OrvexKy", "ENABLEANIM", "0"), kRegistrySuccess);
  EXPECT_EQ(RegistryValueNames(kUser, "Software\\Brelix\\OrvexKy"), std::vector<std::string>{"EnableAnim"});
  EXPECT_EQ(NormaliseKeyPath("\\A\\\\B\\C\\"), "A\\B\\C");
}

TEST(RegistryStoreTest, SubKeysEnumerateSortedWithoutRegardToCase) {
  testsupport::TempSettingsStore store;
  // Six paths make five sub-keys: "alpha\Deep" goes below the existing Alpha and does not rename
  // it.
  for (const char* name : {"beta", "Alpha", "_under", "gamma", "Beta2", "alpha\\Deep"})
    RegistryCreateKey(kUser, std::string("Root\\") + name);
  // '_' is 0x5F, between 'A' (0x41) and 'a' (0x61), so it comes first only when names are compared
  // in lower case. "beta" precedes "Beta2" because it is a prefix of it.
  EXPECT_EQ(RegistrySubKeys(kUser, "root"), (std::vector<std::string>{"_under", "Alpha", "beta", "Beta2", "gamma"}));
  EXPECT_TRUE(RegistryKeyExists(kUser, "ROOT\\ALPHA\\deep"));
  EXPECT_FALSE(RegistryKeyExists(kUser, "Root\\Delta"));
  EXPECT_TRUE(RegistrySubKeys(kUser, "Root\\Missing").empty());
}

TEST(RegistryStoreTest, ValuesHoldAnyBytes) {
  testsupport::TempSettingsStore store;
  std::string odd;
  for (int c = 0; c < 256; ++c) odd += static_cast<char>(c);
  // After every single byte come texts that resemble the file's own syntax (quote, bracket,
  // escapes, newline), then valid UTF-8 of two, three and four bytes, and last a surrogate and an
  // overlong form, which are not valid UTF-8.
  odd += "\"]\\x41\\\n%25 caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\xA0\x80 \xC0\xAF";
  // The NUL is added as a char because a string built from a literal would end at it.
  const std::string name = std::string("na\"me\n\\") + '\0' + "=x";
  // The bracket and "%41" must come back as these very characters, not as the end of a key line or
  // as "A".
  const std::string key = "Odd]%41\x01\xFF";
  ASSERT_EQ(RegistryWriteValue(kUser, key, name, odd), kRegistrySuccess);
  // An empty name with empty data is a real value, so reading it must give "" and not nullopt.
  ASSERT_EQ(RegistryWriteValue(kUser, key, "", ""), kRegistrySuccess);
  const std::string file = testsupport::ReadFileBytes((store.Path() / "current_user.reg").string());
  // The file stays line-based text: one header, one key line, two value lines, blank separators.
  EXPECT_EQ(file.find('\0'), std::string::npos);
  EXPECT_NE(file.find("caf\xC3\xA9"), std::string::npos) << "valid UTF-8 stays readable";
  EXPECT_EQ(RegistryReadValue(kUser, key, name), odd);
  EXPECT_EQ(RegistryReadValue(kUser, key, ""), "");
  EXPECT_EQ(RegistrySubKeys(kUser, ""), std::vector<std::string>{key});
}

TEST(RegistryStoreTest, DeletesValuesKeysAndTrees) {
  testsupport::TempSettingsStore store;
  RegistryWriteValue(kUser, "A\\B\\C", "v", "1");
  RegistryWriteValue(kUser, "A\\B", "w", "2");
  // "A\B2" starts with the text "A\B" but is not below that key, so deleting the tree must compare
  // whole components.
  RegistryWriteValue(kUser, "A\\B2", "x", "3");
  EXPECT_EQ(RegistryDeleteValue(kUser, "A\\B", "W"), kRegistrySuccess);
  EXPECT_EQ(RegistryDeleteValue(kUser, "A\\B", "w"), kRegistryFileNotFound);
  // C still lies below A\B, so the plain delete is refused and the key stays for the tree delete
  // that follows.
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\B"), kRegistryAccessDenied);
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\Missing"), kRegistryFileNotFound);
  EXPECT_EQ(RegistryDeleteTree(kUser, "a\\b"), kRegistrySuccess);
  EXPECT_FALSE(RegistryKeyExists(kUser, "A\\B\\C"));
  EXPECT_FALSE(RegistryKeyExists(kUser, "A\\B"));
  EXPECT_EQ(RegistryReadValue(kUser, "A\\B2", "x"), "3") << "a sibling sharing the prefix survives";
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\B2"), kRegistrySuccess);
  EXPECT_EQ(RegistrySubKeys(kUser, "A"), std::vector<std::string>{});
}

TEST(RegistryStoreTest, HivesAreSeparateFiles) {
  testsupport::TempSettingsStore store;
  RegistryWriteValue(RegistryRoot::ClassesRoot, ".oip", "", "Orvex.Ky.Palette");
  // The same path under another root must find nothing.
  EXPECT_FALSE(RegistryReadValue(kUser, ".oip", "").has_value());
  EXPECT_EQ(RegistryReadValue(RegistryRoot::ClassesRoot, ".OIP", ""), "Orvex.Ky.Palette");
  EXPECT_TRUE(std::filesystem::exists(store.Path() / "classes_root.reg"));
}

TEST(RegistryStoreTest, SeesChangesMadeByAnotherWriterOfTheFile) {
  testsupport::TempSettingsStore store;
  RegistryWriteValue(kUser, "K", "v", "old");
  // Reading before the outside change matters: a store that kept answering from what it had loaded
  // would still say "old" afterwards.
  EXPECT_EQ(RegistryReadValue(kUser, "K", "v"), "old");
  testsupport::WriteFileBytes((store.Path() / "current_user.reg").string(),
                              "ORVEXKY REGISTRY 1\n[K]\n\"v\"=\"new, longer\"\n");
  EXPECT_EQ(RegistryReadValue(kUser, "K", "v"), "new, longer");
}

TEST(RegistryStoreTest, DamagedLinesAreSkippedAndTheOldFileKept) {
  testsupport::TempSettingsStore store;
  const std::string path = (store.Path() / "current_user.reg").string();
  // Four lines are damaged: an unknown escape, a value without its closing quote, text that is
  // neither key nor value, and a key with a malformed percent escape.
  const std::string damaged = "ORVEXKY REGISTRY 1\n[K]\n\"good\"=\"1\"\n\"bad\"=\"\\q\"\n\"cut\"=\"x\ngarbage\n[%zz]\n";
  testsupport::WriteFileBytes(path, damaged);
  EXPECT_EQ(RegistryReadValue(kUser, "K", "good"), "1");
  EXPECT_FALSE(RegistryReadValue(kUser, "K", "bad").has_value());
  ASSERT_EQ(RegistryWriteValue(kUser, "K", "more", "2"), kRegistrySuccess);
  // The write stores only what was understood, so the copy must hold the original bytes exactly,
  // or the skipped lines would be lost.
  EXPECT_EQ(testsupport::ReadFileBytes(path + ".damaged"), damaged);
  EXPECT_EQ(RegistryReadValue(kUser, "K", "good"), "1");
  EXPECT_EQ(RegistryReadValue(kUser, "K", "more"), "2");
}

// A settings file holding one key of 5,000 components (a hostile or broken file) reads at once: the key
// is a damaged line, the other settings are read, and the next write keeps the damaged file beside a new
// file of the same order of size.
TEST(RegistryStoreTest, AKeyBeyondTheBoundsIsLeftOutAndTheFileKept) {
  testsupport::TempSettingsStore store;
  const std::string path = (store.Path() / "current_user.reg").string();
  std::string deep;
  // At two bytes per component the path is 10,000 bytes, far below the line bound of 1,048,576.
  // The bound it breaks is the depth, 5,000 against 512.
  for (int i = 0; i < 5000; ++i) deep += "a\\";
  const std::string damaged = "ORVEXKY REGISTRY 1\n[K]\n\"good\"=\"1\"\n[" + deep + "]\n\"v\"=\"x\"\n";
  testsupport::WriteFileBytes(path, damaged);
  EXPECT_EQ(RegistryReadValue(kUser, "K", "good"), "1");
  EXPECT_EQ(RegistrySubKeys(kUser, ""), std::vector<std::string>{"K"});
  // The store refuses the same path when a caller gives it, and does not cut it down to fit.
  EXPECT_EQ(RegistryWriteValue(kUser, deep, "v", "y"), kRegistryInvalidParameter);
  ASSERT_EQ(RegistryWriteValue(kUser, "K", "more", "2"), kRegistrySuccess);
  EXPECT_EQ(testsupport::ReadFileBytes(path + ".damaged"), damaged);
  EXPECT_LT(testsupport::ReadFileBytes(path).size(), 100u);
}

// A change that leaves the hive as it was (a value written again, a section deleted and written back the
// same inside a batch) does not replace the file.
TEST(RegistryStoreTest, ChangesThatChangeNothingLeaveTheFileAlone) {
  testsupport::TempSettingsStore store;
  const std::string path = (store.Path() / "current_user.reg").string();
  RegistryWriteValue(kUser, "Help\\Book", "Topic", "1");
  RegistryWriteValue(kUser, "Help\\Book", "Page", "a.htm");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The same data under another spelling of key and name counts as no change.
  EXPECT_EQ(RegistryWriteValue(kUser, "help\\book", "topic", "1"), kRegistrySuccess);
  {
    RegistryBatch batch;
    // The hive passes through a state without Help, but only its content at the end of the batch
    // decides whether the file is replaced.
    RegistryDeleteTree(kUser, "Help");
    RegistryWriteValue(kUser, "Help\\Book", "Topic", "1");
    RegistryWriteValue(kUser, "Help\\Book", "Page", "a.htm");
  }
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // Replacing the file means renaming a temporary one over it, which would bring in that file's
  // inode. The same inode therefore means the file was left in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(RegistryStoreTest, AHiveFileThatCannotBeReadIsNeverOverwritten) {
  testsupport::TempSettingsStore store;
  // Reading /proc/self/mem at offset 0 fails, as a file without read permission would for a user.
  const auto path = store.Path() / "current_user.reg";
  // Permission bits would not stop a test run as root, but this read fails for root too.
  std::filesystem::create_symlink("/proc/self/mem", path);
  EXPECT_FALSE(RegistryReadValue(kUser, "K", "v").has_value());
  // Writing would replace content the store could not see, so the write must fail instead of
  // starting from an empty hive.
  EXPECT_EQ(RegistryWriteValue(kUser, "K", "v", "1"), kRegistryAccessDenied);
  // A rename onto this path would have put a regular file where the link is.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// A batch writes each changed hive once at its end; until then the file is unchanged and locked, while
// the batch's own reads see its changes.
TEST(RegistryStoreTest, ABatchWritesEachChangedHiveOnceAtItsEnd) {
  testsupport::TempSettingsStore store;
  const std::string path = (store.Path() / "current_user.reg").string();
  RegistryWriteValue(kUser, "K", "before", "0");
  const std::string before = testsupport::ReadFileBytes(path);
  {
    RegistryBatch batch;
    // These fifty values are deleted again before the batch ends, so neither the reads below nor
    // the final hive may show them.
    for (int i = 0; i < 50; ++i) RegistryWriteValue(kUser, "K\\Many", "v" + std::to_string(i), std::to_string(i));
    RegistryDeleteTree(kUser, "K\\Many");
    RegistryWriteValue(kUser, "K\\Many", "last", "1");
    {
      // The end of this inner batch must not write; the file is compared with its earlier bytes
      // after it.
      RegistryBatch nested;
      RegistryWriteValue(kUser, "K", "nested", "2");
    }
    EXPECT_EQ(RegistryReadValue(kUser, "k\\many", "last"), "1");
    EXPECT_FALSE(RegistryReadValue(kUser, "K\\Many", "v3").has_value());
    EXPECT_EQ(RegistryValueNames(kUser, "K"), (std::vector<std::string>{"before", "nested"}));
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    // Other processes cannot take the hive's lock until the batch ends.
    const int fd = ::open((path + ".lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // An flock belongs to the open file description, so this fresh descriptor conflicts with the
    // store's lock even within one process. LOCK_NB makes the call fail at once, where it would
    // otherwise wait for a batch that cannot end.
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
  }
  const int fd = ::open((path + ".lock").c_str(), O_RDWR);
  // With the outer batch gone the same request must succeed.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_EQ(RegistryReadValue(kUser, "K\\Many", "last"), "1");
  EXPECT_EQ(RegistryReadValue(kUser, "K", "nested"), "2");
  EXPECT_EQ(RegistryValueNames(kUser, "K\\Many"), std::vector<std::string>{"last"});
}

// Two processes write disjoint values at the same time; every write of both must survive.
TEST(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  testsupport::TempSettingsStore store;
  constexpr int kWrites = 60;
  // Done before the fork, so both processes start with an existing hive file and a store already
  // in use.
  RegistryWriteValue(kUser, "Shared", "seed", "0");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  bool ok = true;
  for (int i = 0; i < kWrites; ++i) {
    const std::string name = std::string(who) + std::to_string(i);
    // Data grows from 0 to 59 bytes. After a first failure the && skips the remaining calls, so ok
    // stays false to the end.
    ok = ok && RegistryWriteValue(kUser, "Shared\\" + std::string(who), name, std::string(i, 'x')) == kRegistrySuccess;
    ok = ok && RegistryReadValue(kUser, "shared\\" + std::string(who), name) == std::string(i, 'x');
  }
  // _exit skips destructors and exit handlers: the child must not tear down its copy of the store
  // object while the parent uses the folder, nor run on into the remaining tests.
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  // The final contents may be checked only once the child has finished writing.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const char* writer : {"child", "parent"}) {
    EXPECT_EQ(RegistryValueNames(kUser, std::string("Shared\\") + writer).size(), static_cast<std::size_t>(kWrites));
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(RegistryReadValue(kUser, std::string("Shared\\") + writer, writer + std::to_string(i)),
                std::string(i, 'x'));
  }
}

// Hive files that hold nothing go with their lock files, and the folder once nothing else is in it; a hive
// that holds a key, a damaged hive and a file of the user's stay. The store comes back at the next write.
TEST(RegistryStoreTest, EmptyHivesAreRemovedAndTheFolderWhenNothingElseIsLeft) {
  testsupport::TempSettingsStore store;
  const auto file = [&store](const char* name) { return store.Path() / name; };
  RegistryWriteValue(kUser, "Software\\Brelix", "v", "1");
  // Leaves a hive file that exists but holds no key, the case that removal is for.
  RegistryDeleteTree(kUser, "Software");
  RegistryWriteValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kept", "v", "1");
  // This hive yields no key either, but its one value line is damaged, so it was not read whole
  // and must be kept.
  testsupport::WriteFileBytes(file("classes_root.reg").string(), "ORVEXKY REGISTRY 1\n\"cut\"=\"x\n");
  ASSERT_TRUE(std::filesystem::exists(file("current_user.reg")));
  RegistryRemoveEmptyHives();
  EXPECT_FALSE(std::filesystem::exists(file("current_user.reg")));
  EXPECT_FALSE(std::filesystem::exists(file("current_user.reg.lock")));
  EXPECT_TRUE(std::filesystem::exists(file("local_machine.reg")));
  EXPECT_TRUE(std::filesystem::exists(file("classes_root.reg")));
  EXPECT_EQ(RegistryReadValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kept", "v"), "1");

  RegistryDeleteTree(RegistryRoot::LocalMachine, "SOFTWARE");
  std::filesystem::remove(file("classes_root.reg"));
  testsupport::WriteFileBytes(file("notes.txt").string(), "the user's");
  RegistryRemoveEmptyHives();
  // Only notes.txt remains: the emptied hive and the lock files are gone, and the user's file
  // keeps the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store.Path()), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove(file("notes.txt"));
  RegistryRemoveEmptyHives();
  EXPECT_FALSE(std::filesystem::exists(store.Path()));

  // The folder no longer exists here, so this write has to create it again.
  ASSERT_EQ(RegistryWriteValue(kUser, "Again", "v", "2"), kRegistrySuccess);
  EXPECT_EQ(RegistryReadValue(kUser, "Again", "v"), "2");
  // Inside a batch the hives it holds are left alone.
  RegistryDeleteTree(kUser, "Again");
  {
    RegistryBatch batch;
    // The hive was emptied just above, so outside a batch this call would delete its file.
    RegistryRemoveEmptyHives();
    EXPECT_TRUE(std::filesystem::exists(file("current_user.reg")));
  }
}

// One process empties and refills its hive while another removes empty hives (and their folder) over and
// over: every write still succeeds and reads back.
TEST(RegistryStoreTest, RemovingEmptyHivesWhileAnotherProcessWritesLosesNothing) {
  testsupport::TempSettingsStore store;
  constexpr int kRounds = 50;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = true;
    for (int i = 0; i < kRounds && ok; ++i) {
      // Each round ends with an empty hive, which the parent may delete at any moment before the
      // next write.
      ok = RegistryWriteValue(kUser, "Round", "n", std::to_string(i)) == kRegistrySuccess &&
           RegistryReadValue(kUser, "Round", "n") == std::to_string(i) &&
           RegistryDeleteTree(kUser, "Round") == kRegistrySuccess;
    }
    // The last write leaves a key in the hive, so later removals must spare it and the parent can
    // read it at the end.
    ok = ok && RegistryWriteValue(kUser, "Done", "v", "1") == kRegistrySuccess;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs, so removals go on for the child's
  // whole life and status is filled when it ends.
  while (waitpid(child, &status, WNOHANG) == 0) {
    RegistryRemoveEmptyHives();
    usleep(500);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(RegistryReadValue(kUser, "Done", "v"), "1");
}

}  // namespace
}  // namespace platform
