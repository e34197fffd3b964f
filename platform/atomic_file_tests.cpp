#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "testsupport/temp_folder.h"

namespace platform {
namespace {

TEST(AtomicFileTest, ReplacesContentsKeepingPermissions) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("settings.reg");
  testsupport::WriteFileBytes(path, "old contents");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFileContents(path, std::string("new\0bytes", 9)));
  EXPECT_EQ(testsupport::ReadFileBytes(path), std::string("new\0bytes", 9));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
}

TEST(AtomicFileTest, AnUncommittedOrFailedWriteLeavesNoTrace) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("kept.bin");
  testsupport::WriteFileBytes(path, "kept");
  {
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_TRUE(writer.Write("abandoned", 9));
  }
  EXPECT_EQ(testsupport::ReadFileBytes(path), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

  std::string reason;
  EXPECT_FALSE(ReplaceFileContents(folder.File("missing/x.bin"), "x", &reason));
  EXPECT_NE(reason.find("missing/x.bin"), std::string::npos) << reason;
}

// A name of the longest length a file name may have still saves, through a short temporary name.
TEST(AtomicFileTest, APipeOrAFolderAtThePathIsNeverReplaced) {
  testsupport::TempFolder folder;
  const std::string pipe = folder.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string subfolder = folder.File("folder");
  std::filesystem::create_directory(subfolder);
  for (const std::string& path : {pipe, subfolder}) {
    std::string reason;
    EXPECT_FALSE(ReplaceFileContents(path, "bytes", &reason)) << path;
    EXPECT_NE(reason.find("cannot replace"), std::string::npos) << reason;
  }
  struct stat info {};
  ASSERT_EQ(stat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(subfolder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << "no temporary file left";
}

// Under a file-size limit (ulimit -f) with SIGXFSZ not ending the process, as the program runs, a write
// beyond the limit reports the short write (EFBIG), keeps the old file and leaves no temporary file.
TEST(AtomicFileTest, AWriteBeyondTheFileSizeLimitFailsAndSaysWhy) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("kept.bin");
  testsupport::WriteFileBytes(path, "kept");
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &cap);
    std::string reason;
    const bool written = ReplaceFileContents(path, std::string(100000, 'x'), &reason);
    _exit(!written && reason.find(std::strerror(EFBIG)) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
}

TEST(AtomicFileTest, ANameNearTheLimitStillSaves) {
  testsupport::TempFolder folder;
  const std::string path = folder.File(std::string(250, 'n') + ".Bmp");
  ASSERT_TRUE(ReplaceFileContents(path, "picture"));
  EXPECT_EQ(testsupport::ReadFileBytes(path), "picture");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
  EXPECT_FALSE(ReplaceFileContents(folder.File(std::string(256, 'n')), "too long"));
}

// The holder of a lock may delete its file. Whoever waited on the deleted file must then take the lock on
// the file that stands at the path, so that it never holds the lock at the same time as someone who locked
// that new file.
TEST(FileLockTest, AWaiterLocksTheFileStandingAtThePathAfterItsHolderDeletedTheOld) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("hive.lock");
  auto holder = std::make_unique<FileLock>(path);
  ASSERT_TRUE(holder->Locked());
  std::atomic<bool> waiterLocked{false};
  std::atomic<bool> release{false};
  std::thread waiter([&] {
    const FileLock lock(path);
    waiterLocked = lock.Locked();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the waiter blocks on the first file
  ASSERT_EQ(::unlink(path.c_str()), 0);
  auto next = std::make_unique<FileLock>(path);  // a new file at the path, locked at once
  ASSERT_TRUE(next->Locked());
  holder.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(waiterLocked) << "two holders at once";
  next.reset();
  for (int wait = 0; wait < 500 && !waiterLocked; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(waiterLocked);
  release = true;
  waiter.join();
}

}  // namespace
}  // namespace platform
