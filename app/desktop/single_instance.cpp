#include "app/desktop/single_instance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "app/desktop/folder_socket_path.h"
#include "app/desktop/hand_off.h"
#include "app/desktop/hand_off_listener.h"

std::string DefaultInstanceFolder() {
  // A folder the user names may hold other things: the program keeps a folder of its own inside it.
  if (const char* folder = std::getenv(kInstanceFolderVariable); folder != nullptr && *folder != '\0')
    return std::string(folder) + "/" + kInstanceSubfolderName;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0')
    return std::string(runtime) + "/" + kInstanceSubfolderName;
  return "/tmp/orvexky-" + std::to_string(getuid());
}

bool PreparePrivateFolder(const std::string& folder, std::string* why) {
  const auto refuse = [&](const std::string& reason) {
    if (why != nullptr) *why = "the folder " + folder + " " + reason;
    return false;
  };
  if (folder.empty()) {
    if (why != nullptr) *why = "no folder is named";
    return false;
  }
  const std::string parent = std::filesystem::path(folder).parent_path().string();
  if (!parent.empty()) mkdir(parent.c_str(), 0700);  // an existing parent is left as it is
  const int madeError = mkdir(folder.c_str(), 0700) == 0 ? 0 : errno;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0)
    return refuse(std::string("cannot be made (") + std::strerror(madeError != 0 ? madeError : errno) + ")");
  if (S_ISLNK(info.st_mode)) return refuse("is a symbolic link");
  if (!S_ISDIR(info.st_mode)) return refuse("is not a folder");
  if (info.st_uid != getuid()) return refuse("belongs to another user");
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
    return refuse(std::string("cannot be closed to other users (") + std::strerror(errno) + ")");
  return true;
}

long PeerUserId(int socketDescriptor) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (socketDescriptor < 0 || getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return -1;
  return static_cast<long>(credentials.uid);
}

namespace {

// Connections that end without an answer while the holder lives before this start gives up.
constexpr int kUnansweredTries = 3;

bool SamePeer(const QLocalSocket& socket) {
  return PeerUserId(static_cast<int>(socket.socketDescriptor())) == static_cast<long>(getuid());
}

}  // namespace

CSingleInstance::CSingleInstance(std::string folder) : folder_(std::move(folder)) {}

CSingleInstance::~CSingleInstance() { Close(); }

CSingleInstance::LockState CSingleInstance::TryLock(std::string* why) {
  if (lockFd_ >= 0) return LockState::kTaken;
  const std::string path = folder_ + "/" + kInstanceLockName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *why = "the lock file " + path + " cannot be opened (" + std::strerror(errno) + ")";
    return LockState::kUnusable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    // Only a lock that another process holds means a running copy; an interrupted try is tried again.
    if (error == EWOULDBLOCK || error == EINTR) return LockState::kHeld;
    *why = "the lock file " + path + " cannot be locked (" + std::strerror(error) + ")";
    return LockState::kUnusable;
  }
  lockFd_ = fd;
  return LockState::kTaken;
}

CSingleInstance::Role CSingleInstance::RunAlone(const std::string& why) {
  std::fprintf(stderr, "orvexky: Orvex Ky runs as a copy of its own, which later starts cannot hand their files to: "
                       "%s\n", why.c_str());
  return Role::kFirst;
}

CSingleInstance::Role CSingleInstance::Start(const std::vector<std::string>& arguments, int noticeMs,
                                             int closingBoundMs) {
  std::string why;
  if (!PreparePrivateFolder(folder_, &why)) return RunAlone(why);
  socket_ = std::make_unique<CFolderSocketPath>(folder_, kInstanceSocketName);
  const std::vector<uint8_t> block = EncodeHandOff(arguments);
  QElapsedTimer waited;
  waited.start();
  bool told = false;
  const auto notice = [&] {
    if (told || waited.elapsed() < noticeMs) return;
    told = true;
    std::fprintf(stderr, "orvexky: Orvex Ky is already running but has not answered yet; waiting for it to take "
                         "over (in folder %s)\n", folder_.c_str());
  };
  // Runs from the running copy's first refusal: a copy that closes is waited for until it ends, within
  // the bound.
  QElapsedTimer closing;
  int unanswered = 0;
  for (;;) {
    // The lock is tried again on every round: a copy that ends or dies while we wait leaves it free.
    const LockState lock = TryLock(&why);
    if (lock == LockState::kUnusable) return RunAlone(why);
    if (lock == LockState::kTaken) {
      listener_ = std::make_unique<CHandOffListener>(this, [this](uint64_t connection,
                                                                  const std::vector<std::string>& handed) {
        Deliver({connection, handed});
      });
      if (listener_->Listen(socket_->Name()))
        listener_->WatchFolder(folder_, [this, listener = listener_.get()] { return KeepFindable(*listener); });
      else
        StopHoldingUnheard();
      return Role::kFirst;
    }
    switch (HandOver(block, notice)) {
      case HandOverResult::kTaken: return Role::kHandedOff;
      case HandOverResult::kClosing:
        if (!closing.isValid()) {
          closing.start();
          std::fprintf(stderr, "orvexky: the running copy of Orvex Ky is closing; waiting for it to end\n");
        } else if (closing.elapsed() >= closingBoundMs) {
          return GiveUp("The running copy of Orvex Ky began to close but has not ended within " +
                        std::to_string((closingBoundMs + 999) / 1000) + " s. Start Orvex Ky again once it has ended.");
        }
        break;
      case HandOverResult::kClosedUnanswered:
        if (++unanswered >= kUnansweredTries) {
          return GiveUp("The running copy of Orvex Ky did not take the command line.");
        }
        break;
      case HandOverResult::kNotListening: break;
    }
    if (!closing.isValid()) notice();
    QThread::msleep(50);
  }
}

bool CSingleInstance::KeepFindable(CHandOffListener& listener) {
  const std::string lockPath = folder_ + "/" + kInstanceLockName;
  struct stat held {};
  struct stat named {};
  const bool lockKept = fstat(lockFd_, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
                        held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  struct stat socket {};
  const bool socketKept = lstat(socket_->FilePath().c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode);
  if (lockKept && socketKept) return true;
  const auto tell = [this](const std::string& why) {
    if (!toldUnfindable_)
      std::fprintf(stderr, "orvexky: the lock and the socket of this copy of Orvex Ky went and cannot be made again, so "
                           "later starts cannot hand their files to it: %s\n", why.c_str());
    toldUnfindable_ = true;
    return false;
  };
  std::string why;
  if (!PreparePrivateFolder(folder_, &why)) return tell(why);
  if (!lockKept) {
    // The new lock file is locked before the old one is let go: a start that came meanwhile and holds it
    // is the running copy now.
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return tell("the lock file " + lockPath + " cannot be opened (" + std::strerror(errno) + ")");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      tell("the lock file " + lockPath + " cannot be locked (" + std::strerror(error) + ")");
      return true;  // held by a later start, which is the running copy now: trying again cannot help
    }
    close(lockFd_);
    lockFd_ = fd;
  }
  socket_ = std::make_unique<CFolderSocketPath>(folder_, kInstanceSocketName);
  if (!listener.ListenAgain(socket_->Name())) return tell("no local socket can be made at " + socket_->FilePath());
  toldUnfindable_ = false;
  return true;
}

CSingleInstance::Role CSingleInstance::GiveUp(std::string reason) {
  std::fprintf(stderr, "orvexky: %s\n", reason.c_str());
  gaveUpReason_ = std::move(reason);
  return Role::kGaveUp;
}

void CSingleInstance::StopHoldingUnheard() {
  std::fprintf(stderr, "orvexky: no local socket can be made at %s, so later starts of Orvex Ky cannot hand their "
                       "files to this copy; they run as copies of their own\n", socket_->FilePath().c_str());
  listener_.reset();
  close(lockFd_);
  lockFd_ = -1;
}

CSingleInstance::HandOverResult CSingleInstance::HandOver(const std::vector<uint8_t>& block,
                                                          const std::function<void()>& notice) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socket_->Name()));
  // The first copy may hold the lock a moment before it listens: the caller tries again.
  if (!socket.waitForConnected(250) || !SamePeer(socket)) return HandOverResult::kNotListening;
  socket.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size()));
  // A holder that is stopped, busy or still starting answers when it can: the wait lasts as long as the
  // connection.
  while (socket.state() == QLocalSocket::ConnectedState) {
    if (socket.bytesToWrite() > 0) {
      if (!socket.waitForBytesWritten(250)) notice();
      continue;
    }
    if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(250)) {
      char answer = 0;
      if (socket.read(&answer, 1) != 1) return HandOverResult::kClosedUnanswered;
      if (answer == kHandOffTaken) return HandOverResult::kTaken;
      return answer == kHandOffClosing ? HandOverResult::kClosing : HandOverResult::kClosedUnanswered;
    }
    notice();
  }
  return HandOverResult::kClosedUnanswered;
}

void CSingleInstance::SetReceiver(Receiver receiver, Gate takes) {
  receiver_ = std::move(receiver);
  takes_ = std::move(takes);
  // Blocks that came during start-up run from the event loop, once start-up is over.
  if (!waiting_.empty()) QTimer::singleShot(0, this, [this] { TakeWaiting(); });
}

void CSingleInstance::SetClosing(bool closing) {
  closing_ = closing;
  if (listener_) listener_->SetRefusing(closing);
  if (!closing || !listener_) return;
  for (const Block& block : waiting_) listener_->Answer(block.connection, kHandOffClosing);
  waiting_.clear();
}

void CSingleInstance::Deliver(Block block) {
  if (!listener_) return;  // closed since the block came
  if (closing_)
    listener_->Answer(block.connection, kHandOffClosing);
  else if (receiver_ && waiting_.empty())
    Take(block);
  else
    waiting_.push_back(std::move(block));
}

void CSingleInstance::TakeWaiting() {
  while (!waiting_.empty() && receiver_) {
    const Block block = std::move(waiting_.front());
    waiting_.pop_front();
    Take(block);
  }
}

void CSingleInstance::Take(const Block& block) {
  if (!listener_) return;
  if (closing_ || (takes_ && !takes_())) {
    listener_->Answer(block.connection, kHandOffClosing);
    return;
  }
  // A sender that has gone may have run as a copy of its own: its block is not run here.
  if (listener_->Answer(block.connection, kHandOffTaken)) receiver_(block.arguments);
}

bool CSingleInstance::IsListening() const { return listener_ && listener_->IsListening(); }

void CSingleInstance::Close() {
  listener_.reset();
  socket_.reset();
  waiting_.clear();
  if (lockFd_ >= 0) {
    close(lockFd_);
    lockFd_ = -1;
  }
}
