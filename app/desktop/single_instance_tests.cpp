#include "app/desktop/single_instance.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "testsupport/system_refusals.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

const char* ProgramPath() { return ORVEX_BINARY_DIR "/product/programs/orvexky"; }

// Starts the real program offscreen in the working folder, its runtime folder and settings store those of
// the test; with quitWhenShown it closes as soon as its main frame shows.
void StartProgram(QProcess& program, const testsupport::TempFolder& runtime, const testsupport::TempSettingsStore& store,
                  const QStringList& arguments, bool quitWhenShown) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kInstanceFolderVariable, QString::fromStdString(runtime.File("instance")));
  environment.insert("ORVEXKY_CONFIG_DIR", QString::fromStdString(store.Path().string()));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  if (quitWhenShown) environment.insert("ORVEXKY_QUIT_WHEN_SHOWN", "1");
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(QString::fromStdString(runtime.Path().string()));
  program.start(ProgramPath(), arguments);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(SingleInstance, PrivateFolderIsNarrowedAndLinksRefused) {
  testsupport::TempFolder root;
  const std::string folder = root.File("instance");
  ASSERT_TRUE(PreparePrivateFolder(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(PreparePrivateFolder(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
  const std::string link = root.File("link");
  ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
  EXPECT_FALSE(PreparePrivateFolder(link));
  EXPECT_FALSE(PreparePrivateFolder(""));
}

TEST(SingleInstance, PeerUserIsTheOtherEndsUser) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  EXPECT_EQ(PeerUserId(ends[0]), static_cast<long>(getuid()));
  close(ends[0]);
  close(ends[1]);
  EXPECT_EQ(PeerUserId(-1), -1);
}

TEST(SingleInstance, SecondProcessHandsItsFileToTheFirst) {
  TestApplication();
  testsupport::TempFolder runtime;
  testsupport::TempSettingsStore store;
  const std::string picture = runtime.File("sunset.png");
  testsupport::WriteFileBytes(picture, "not read");

  // The program keeps its own folder inside the one the variable names.
  CSingleInstance first(runtime.File("instance") + "/" + kInstanceSubfolderName);
  ASSERT_EQ(first.Start({}), CSingleInstance::Role::kFirst);
  ASSERT_TRUE(first.IsListening());
  std::vector<std::vector<std::string>> received;
  first.SetReceiver([&](const std::vector<std::string>& arguments) { received.push_back(arguments); });

  // The real program, started a second time, finds the lock taken and hands over its argument, given
  // relative to its own working folder.
  QProcess second;
  StartProgram(second, runtime, store, {"sunset.png"}, false);
  ASSERT_TRUE(second.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 10000));
  ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(5000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(received[0], std::vector<std::string>{picture});
  // The first copy still listens for the next start.
  EXPECT_TRUE(first.IsListening());
}

// A copy whose socket cannot listen (a folder stands where the socket goes) gives the lock up: the
// program, started later with a file, runs as a copy of its own instead of waiting for one that cannot
// hear it.
TEST(SingleInstance, ACopyThatCannotListenKeepsNoStartWaiting) {
  TestApplication();
  testsupport::TempFolder runtime;
  testsupport::TempSettingsStore store;
  const std::string folder = runtime.File("instance") + "/" + kInstanceSubfolderName;
  ASSERT_TRUE(PreparePrivateFolder(folder));
  std::filesystem::create_directories(folder + "/" + kInstanceSocketName + "/in-the-way");
  CSingleInstance deaf(folder);
  ASSERT_EQ(deaf.Start({}), CSingleInstance::Role::kFirst);
  EXPECT_FALSE(deaf.IsListening());

  const std::string picture = runtime.File("sunset.bmp");
  CPicture small;
  small.Create(4, 3);
  ASSERT_EQ(WriteBmpFile(picture, &small, nullptr), 1);
  QProcess later;
  StartProgram(later, runtime, store, {QString::fromStdString(picture)}, true);
  ASSERT_TRUE(later.waitForFinished(60000)) << "the later start waited for a copy that cannot hear it: "
                                            << later.readAllStandardError().toStdString();
  EXPECT_TRUE(later.readAllStandardOutput().startsWith("main frame shown"));
}

TEST(SingleInstance, LockLeftByAKilledFirstCopyDoesNotStopTheNextStart) {
  TestApplication();
  testsupport::TempFolder runtime;
  const std::string folder = runtime.File("instance");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first copy: takes the lock and listens, then waits to be killed.
    CSingleInstance first(folder);
    const bool listening = first.Start({}) == CSingleInstance::Role::kFirst && first.IsListening();
    const char answer = listening ? 1 : 0;
    [[maybe_unused]] ssize_t written = write(ready[1], &answer, 1);
    for (;;) pause();
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // The socket file and the lock file stay behind; the lock itself died with the process.
  struct stat info {};
  ASSERT_EQ(stat((folder + "/" + kInstanceSocketName).c_str(), &info), 0);

  CSingleInstance next(folder);
  EXPECT_EQ(next.Start({"/pics/a.png"}, 1000), CSingleInstance::Role::kFirst);
  EXPECT_TRUE(next.IsListening());
}

// A holder that does not answer (its event loop never runs here) is still the running copy: the later
// start keeps waiting instead of running as a second copy, and hands over once the holder ends.
TEST(SingleInstance, ALaterStartWaitsForAHolderThatDoesNotAnswer) {
  TestApplication();
  testsupport::TempFolder runtime;
  const std::string folder = runtime.File("instance");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Takes the lock and stops, as a copy stopped with SIGSTOP would.
    CSingleInstance first(folder);
    const char answer = first.Start({}) == CSingleInstance::Role::kFirst ? 1 : 0;
    [[maybe_unused]] ssize_t written = write(ready[1], &answer, 1);
    raise(SIGSTOP);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 1);
  close(ready[0]);
  close(ready[1]);
  // The holder is stopped: a later start must not give up on it; it runs as the first copy only once the
  // holder is gone (killed here while the later start waits).
  const auto started = std::chrono::steady_clock::now();
  std::thread killer([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(holder, SIGKILL);
  });
  CSingleInstance late(folder);
  EXPECT_EQ(late.Start({"/pics/a.png"}, 100), CSingleInstance::Role::kFirst);
  killer.join();
  waitpid(holder, nullptr, 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
  EXPECT_TRUE(late.IsListening());
}

// A copy that has begun to close refuses hand-offs: a later start waits for it instead of ending. If the
// close is cancelled, the copy takes the start after all; when the copy ends, the start runs as the first
// copy; a copy that never ends within the bound makes the start give up, as a failure.
TEST(SingleInstance, ALaterStartWaitsForAClosingCopyWithinABound) {
  TestApplication();
  testsupport::TempFolder runtime;
  const std::string folder = runtime.File("instance");
  auto holder = std::make_unique<CSingleInstance>(folder);
  ASSERT_EQ(holder->Start({}), CSingleInstance::Role::kFirst);
  std::vector<std::vector<std::string>> taken;
  holder->SetReceiver([&](const std::vector<std::string>& arguments) { taken.push_back(arguments); });
  holder->SetClosing(true);

  // The holder refuses from its listener's thread: this thread may wait in the start.
  const auto started = std::chrono::steady_clock::now();
  CSingleInstance impatient(folder);
  EXPECT_EQ(impatient.Start({"/pics/a.png"}, 100, 600), CSingleInstance::Role::kGaveUp);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(600));
  EXPECT_LT(waited, std::chrono::seconds(10));

  // A later start on a thread of its own; the holder's decisions need this thread's event loop.
  const auto startLater = [&](std::string path, std::atomic<int>& role) {
    return std::thread([&folder, &role, path] {
      CSingleInstance late(folder);
      role = static_cast<int>(late.Start({path}, 100, 20000));
    });
  };
  std::atomic<int> role = -1;
  std::thread cancelled = startLater("/pics/b.png", role);
  QTest::qWait(500);
  EXPECT_EQ(role, -1) << "a refused start did not wait";
  holder->SetClosing(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return role != -1; }, 10000));
  cancelled.join();
  EXPECT_EQ(role, static_cast<int>(CSingleInstance::Role::kHandedOff));
  EXPECT_EQ(taken, std::vector<std::vector<std::string>>{{"/pics/b.png"}});

  holder->SetClosing(true);
  role = -1;
  std::thread next = startLater("/pics/c.png", role);
  QTest::qWait(500);
  EXPECT_EQ(role, -1);
  holder.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return role != -1; }, 10000));
  next.join();
  EXPECT_EQ(role, static_cast<int>(CSingleInstance::Role::kFirst));
  EXPECT_EQ(taken.size(), 1u);
}

// Seeded walks over later starts, the holder's receiver coming late, and closings begun and cancelled, all
// at once: every start ends handed over with its block taken exactly once, never while the holder closes,
// or is still waiting when the walk ends and is taken then.
TEST(SingleInstance, WalksOverStartsAndClosingsLoseNoStart) {
  TestApplication();
  for (const unsigned seed : {1u, 2u}) {
    testsupport::TempFolder runtime;
    const std::string folder = runtime.File("instance");
    CSingleInstance holder(folder);
    ASSERT_EQ(holder.Start({}), CSingleInstance::Role::kFirst);
    bool closing = false;
    std::map<std::string, int> taken;
    int takenWhileClosing = 0;
    const auto receive = [&](const std::vector<std::string>& arguments) {
      for (const std::string& argument : arguments) ++taken[argument];
      if (closing) ++takenWhileClosing;
    };
    std::mt19937 random(seed);
    std::deque<std::atomic<int>> roles;
    std::vector<std::string> paths;
    std::vector<std::thread> starts;
    bool receiving = false;
    for (int step = 0; step < 14; ++step) {
      switch (random() % 4) {
        case 0: {
          paths.push_back("/pics/" + std::to_string(seed) + "-" + std::to_string(step) + ".png");
          std::atomic<int>& role = roles.emplace_back(-1);
          starts.emplace_back([&folder, &role, path = paths.back()] {
            role = static_cast<int>(CSingleInstance(folder).Start({path}, 60000, 20000));
          });
          break;
        }
        case 1:
          closing = !closing;
          holder.SetClosing(closing);
          break;
        case 2:
          if (!receiving) holder.SetReceiver(receive);
          receiving = true;
          break;
        default: break;
      }
      QTest::qWait(static_cast<int>(random() % 80));
    }
    closing = false;
    holder.SetClosing(false);
    if (!receiving) holder.SetReceiver(receive);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return std::all_of(roles.begin(), roles.end(), [](const std::atomic<int>& role) { return role != -1; });
    }, 20000)) << "seed " << seed;
    for (std::thread& start : starts) start.join();
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(roles[i], static_cast<int>(CSingleInstance::Role::kHandedOff)) << "seed " << seed << " " << paths[i];
      EXPECT_EQ(taken[paths[i]], 1) << "seed " << seed << " " << paths[i];
    }
    EXPECT_EQ(takenWhileClosing, 0) << "seed " << seed;
  }
}

// A folder the user names keeps its mode: the lock and the socket live in a folder of the program's own
// inside it.
TEST(SingleInstance, ANamedRuntimeFolderIsLeftAsItIs) {
  testsupport::TempFolderVariable runtime(kInstanceFolderVariable);
  chmod(runtime.Path().c_str(), 0755);
  const std::string folder = DefaultInstanceFolder();
  EXPECT_EQ(folder, runtime.Path().string() + "/" + kInstanceSubfolderName);
  TestApplication();
  CSingleInstance instance(folder);
  ASSERT_EQ(instance.Start({}), CSingleInstance::Role::kFirst);
  EXPECT_EQ(ModeOf(runtime.Path().string()), 0755u);
  EXPECT_EQ(ModeOf(folder), 0700u);
  struct stat info {};
  EXPECT_EQ(stat((folder + "/" + kInstanceLockName).c_str(), &info), 0);
}

// A start in a child process of its own, so that what the child is given (a system call that fails, file
// permissions that hold for root too) stays there, and a start that would wait for ever is ended.
struct ChildStart {
  int role = -1;  // as CSingleInstance::Role; -1 when the start had not ended within the time
  std::string said;  // its standard error
};

// `prepare` runs in the child first; when it fails the child ends with kNotPrepared.
constexpr int kNotPrepared = 100;

ChildStart StartInChild(const std::string& folder, const std::function<bool()>& prepare, int seconds) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDERR_FILENO);
    if (!prepare()) _exit(kNotPrepared);
    _exit(static_cast<int>(CSingleInstance(folder).Start({"/pics/a.png"}, 60000, 20000)));
  }
  close(output[1]);
  fcntl(output[0], F_SETFL, O_NONBLOCK);
  ChildStart start;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool ended = false;
  // The event loop runs meanwhile: a copy of this process that holds the lock answers the child's hand-off.
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    QTest::qWait(20);
    char bytes[4096];
    for (ssize_t got; (got = read(output[0], bytes, sizeof bytes)) > 0;) start.said.append(bytes, static_cast<size_t>(got));
    ended = waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  } else if (WIFEXITED(status)) {
    start.role = WEXITSTATUS(status);
  }
  char bytes[4096];
  for (ssize_t got; (got = read(output[0], bytes, sizeof bytes)) > 0;) start.said.append(bytes, static_cast<size_t>(got));
  close(output[0]);
  return start;
}

// A folder whose path is `length` bytes long, made of components the file system takes.
std::string FolderOfLength(const std::string& base, size_t length) {
  std::string folder = base;
  while (folder.size() + 1 < length) folder += "/" + std::string(std::min<size_t>(200, length - folder.size() - 1), 'd');
  return folder;
}

// When the lock cannot be made at all there is no running copy to hand to: the start runs at once as a copy
// of its own, without listening, and says why on the standard error, whatever keeps the lock from being
// made.
TEST(SingleInstance, AStartWhoseLockCannotBeMadeRunsOnItsOwnAndSaysWhy) {
  TestApplication();
  struct Obstacle {
    const char* what;
    std::function<std::string(const std::filesystem::path& root)> folder;  // the instance folder, made ready
    std::function<bool()> inChild;
    const char* reason;
  };
  const auto prepared = [](const std::filesystem::path& root) {
    const std::string folder = (root / kInstanceSubfolderName).string();
    EXPECT_TRUE(PreparePrivateFolder(folder));
    return folder;
  };
  const Obstacle obstacles[] = {
      {"a folder where the lock file goes",
       [&](const std::filesystem::path& root) {
         const std::string folder = prepared(root);
         std::filesystem::create_directory(folder + "/" + kInstanceLockName);
         return folder;
       },
       [] { return true; }, "Is a directory"},
      {"a lock path longer than the system takes",
       [](const std::filesystem::path& root) {
         const std::string folder = FolderOfLength(root.string(), PATH_MAX - 10);
         std::filesystem::create_directories(folder);
         return folder;
       },
       [] { return true; }, "File name too long"},
      {"a folder path longer than the system takes",
       [](const std::filesystem::path& root) { return FolderOfLength(root.string(), PATH_MAX + 100); },
       [] { return true; }, "File name too long"},
      {"a file system without locks", prepared, [] { return testsupport::FailSystemCall(SYS_flock, ENOLCK); },
       "No locks available"},
      {"a private folder that cannot be written",
       [&](const std::filesystem::path& root) {
         const std::string folder = prepared(root);
         chmod(folder.c_str(), 0500);
         return folder;
       },
       [] { return testsupport::MeetFilePermissions(); }, "Permission denied"},
      {"a runtime folder that cannot be written",
       [](const std::filesystem::path& root) {
         chmod(root.c_str(), 0500);
         return (root / kInstanceSubfolderName).string();
       },
       [] { return testsupport::MeetFilePermissions(); }, "Permission denied"},
  };
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.what);
    testsupport::TempFolder runtime;
    const std::filesystem::path root = runtime.Path() / "runtime";
    std::filesystem::create_directories(root);
    const std::string folder = obstacle.folder(root);
    const auto started = std::chrono::steady_clock::now();
    const ChildStart start = StartInChild(folder, obstacle.inChild, 10);
    EXPECT_EQ(start.role, static_cast<int>(CSingleInstance::Role::kFirst)) << "the start did not run: " << start.said;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_NE(start.said.find("runs as a copy of its own"), std::string::npos) << start.said;
    EXPECT_NE(start.said.find(obstacle.reason), std::string::npos) << start.said;
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
  }
}

// Runtime folders of any bytes and any length keep one running copy: a later start, in a process of its own,
// hands its file to the copy that holds the lock, whose socket lies where other programs look for it.
TEST(SingleInstance, RuntimeFoldersOfAnyBytesAndLengthKeepOneRunningCopy) {
  TestApplication();
  const std::pair<const char*, std::string> folders[] = {
      {"a folder whose path is not UTF-8", "inst\xFF\xFE" "ance"},
      {"a folder longer than a socket's name holds", "long-" + std::string(150, 'r')},
      {"both", "long-\xC3(" + std::string(150, 'r')},
  };
  for (const auto& [what, name] : folders) {
    SCOPED_TRACE(what);
    testsupport::TempFolder runtime;
    const std::string folder = runtime.File(name) + "/" + kInstanceSubfolderName;
    CSingleInstance holder(folder);
    ASSERT_EQ(holder.Start({}), CSingleInstance::Role::kFirst);
    EXPECT_TRUE(holder.IsListening());
    struct stat info {};
    EXPECT_EQ(lstat((folder + "/" + kInstanceSocketName).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    std::vector<std::vector<std::string>> received;
    holder.SetReceiver([&](const std::vector<std::string>& arguments) { received.push_back(arguments); });
    const ChildStart later = StartInChild(folder, [] { return true; }, 20);
    EXPECT_EQ(later.role, static_cast<int>(CSingleInstance::Role::kHandedOff)) << later.said;
    EXPECT_EQ(received, std::vector<std::vector<std::string>>{{"/pics/a.png"}});
  }
}

// A running copy whose folder, lock file or socket is removed under it (a cleaner of temporary files, the end
// of another login session) makes them again: a later start, in a process of its own, still hands its file
// to it instead of running as a second copy.
TEST(SingleInstance, ARunningCopyWhoseFolderIsRemovedIsStillFound) {
  TestApplication();
  const std::pair<const char*, std::string> removals[] = {
      {"the folder above its own", ""},
      {"the lock file", kInstanceLockName},
      {"the socket", kInstanceSocketName},
  };
  for (const auto& [what, name] : removals) {
    SCOPED_TRACE(what);
    testsupport::TempFolder runtime;
    const std::string folder = runtime.File("instance") + "/" + kInstanceSubfolderName;
    CSingleInstance holder(folder);
    ASSERT_EQ(holder.Start({}), CSingleInstance::Role::kFirst);
    std::vector<std::vector<std::string>> received;
    holder.SetReceiver([&](const std::vector<std::string>& arguments) { received.push_back(arguments); });
    const std::string lock = folder + "/" + kInstanceLockName;
    const std::string socket = folder + "/" + kInstanceSocketName;
    // The folder goes at once, as a cleaner that renames before it deletes makes it go; the copy must not
    // make it again halfway through the test's own removal.
    if (name.empty()) {
      std::filesystem::rename(runtime.File("instance"), runtime.File("gone"));
      std::filesystem::remove_all(runtime.File("gone"));
    } else
      std::filesystem::remove(folder + "/" + name);
    const auto made = [&] {
      struct stat info {};
      return lstat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && access(lock.c_str(), F_OK) == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(made, 5000)) << "the lock and the socket were not made again";
    const auto started = std::chrono::steady_clock::now();
    const ChildStart later = StartInChild(folder, [] { return true; }, 20);
    EXPECT_EQ(later.role, static_cast<int>(CSingleInstance::Role::kHandedOff)) << later.said;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(received, std::vector<std::vector<std::string>>{{"/pics/a.png"}});
    EXPECT_TRUE(holder.IsListening());
  }
}

// The program, while a box about a file of its own command line is open, takes a later start's file as at
// any other time: the later start hands over and ends instead of waiting for the box to close.
TEST(SingleInstance, ALaterStartHandsOverWhileABoxAboutAnEarlierFileIsOpen) {
  TestApplication();
  testsupport::TempFolder runtime;
  testsupport::TempSettingsStore store;
  testsupport::WriteFileBytes(runtime.File("damaged.bmp"), "BM but not a picture");
  testsupport::WriteFileBytes(runtime.File("later.bmp"), "BM but not a picture either");
  QProcess first;
  qputenv("ORVEXKY_SAY_WHEN_SHOWN", "1");
  StartProgram(first, runtime, store, {"damaged.bmp"}, false);
  qunsetenv("ORVEXKY_SAY_WHEN_SHOWN");
  // The frame says it is shown from the first turn of the event loop: the box's own, once the frame is up.
  ASSERT_TRUE(first.waitForStarted(5000));
  QByteArray said;
  EXPECT_TRUE(QTest::qWaitFor([&] { return said.append(first.readAllStandardOutput()).contains("main frame shown"); }, 30000));
  QProcess later;
  StartProgram(later, runtime, store, {"later.bmp"}, false);
  const bool ended = later.waitForFinished(10000);
  if (!ended) later.kill();
  EXPECT_TRUE(ended) << "the later start waited for the box to close";
  EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
  first.kill();
  first.waitForFinished(5000);
}

// The program itself, whose lock file has a folder in its place, shows its main frame at once and says why
// it runs on its own.
TEST(SingleInstance, TheProgramRunsWhenItsLockCannotBeMade) {
  TestApplication();
  testsupport::TempFolder runtime;
  testsupport::TempSettingsStore store;
  const std::string folder = runtime.File("instance") + "/" + kInstanceSubfolderName;
  ASSERT_TRUE(PreparePrivateFolder(folder));
  std::filesystem::create_directory(folder + "/" + kInstanceLockName);
  QProcess program;
  StartProgram(program, runtime, store, {}, true);
  const bool ended = program.waitForFinished(30000);
  if (!ended) program.kill();
  ASSERT_TRUE(ended) << "the start waited for a lock that cannot be made";
  EXPECT_TRUE(program.readAllStandardOutput().startsWith("main frame shown"));
  const std::string said = program.readAllStandardError().toStdString();
  EXPECT_NE(said.find("runs as a copy of its own"), std::string::npos) << said;
  EXPECT_NE(said.find("Is a directory"), std::string::npos) << said;
}

}  // namespace
