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

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

bool PreparePrivateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  const std::string parent = std::filesystem::path(folder).parent_path().string();
  if (!parent.empty()) mkdir(parent.c_str(), 0700);  // an existing parent is left as it is
  mkdir(folder.c_str(), 0700);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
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

constexpr char kAcknowledge = 1;
// Connections that end without an answer while the holder lives before this start gives up.
constexpr int kUnansweredTries = 3;

bool SamePeer(const QLocalSocket& socket) {
  return PeerUserId(static_cast<int>(socket.socketDescriptor())) == static_cast<long>(getuid());
}

}  // namespace

CSingleInstance::CSingleInstance(std::string folder) : folder_(std::move(folder)) {}

CSingleInstance::~CSingleInstance() { Close(); }

bool CSingleInstance::TryLock() {
  if (lockFd_ >= 0) return true;
  const std::string path = folder_ + "/" + kInstanceLockName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

CSingleInstance::Role CSingleInstance::Start(const std::vector<std::string>& arguments, int noticeMs) {
  if (!PreparePrivateFolder(folder_)) return Role::kFirst;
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
  int unanswered = 0;
  for (;;) {
    // The lock is tried again on every round: a copy that dies while we wait leaves it free.
    if (TryLock()) {
      listener_ = std::make_unique<CHandOffListener>(this, [this](const std::vector<std::string>& handed) {
        Deliver(handed);
      });
      listener_->Listen(folder_ + "/" + kInstanceSocketName);
      return Role::kFirst;
    }
    switch (HandOver(block, notice)) {
      case HandOverResult::kTaken: return Role::kHandedOff;
      case HandOverResult::kClosedUnanswered:
        if (++unanswered >= kUnansweredTries) {
          std::fprintf(stderr, "orvexky: the running copy of Orvex Ky did not take the command line\n");
          return Role::kHandedOff;
        }
        break;
      case HandOverResult::kNotListening: break;
    }
    notice();
    QThread::msleep(50);
  }
}

CSingleInstance::HandOverResult CSingleInstance::HandOver(const std::vector<uint8_t>& block,
                                                          const std::function<void()>& notice) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(folder_ + "/" + kInstanceSocketName));
  // The first copy may hold the lock a moment before it listens: the caller tries again.
  if (!socket.waitForConnected(250) || !SamePeer(socket)) return HandOverResult::kNotListening;
  socket.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size()));
  // A holder that is stopped or busy answers when it runs again: the wait lasts as long as the connection.
  while (socket.state() == QLocalSocket::ConnectedState) {
    if (socket.bytesToWrite() > 0) {
      if (!socket.waitForBytesWritten(250)) notice();
      continue;
    }
    if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(250)) {
      char answer = 0;
      return socket.read(&answer, 1) == 1 && answer == kAcknowledge ? HandOverResult::kTaken
                                                                     : HandOverResult::kClosedUnanswered;
    }
    notice();
  }
  return HandOverResult::kClosedUnanswered;
}

void CSingleInstance::SetReceiver(Receiver receiver) {
  receiver_ = std::move(receiver);
  if (waiting_.empty()) return;
  // Blocks that came during start-up run from the event loop, once start-up is over.
  QTimer::singleShot(0, this, [this] {
    while (!waiting_.empty() && receiver_) {
      const std::vector<std::string> arguments = std::move(waiting_.front());
      waiting_.pop_front();
      receiver_(arguments);
    }
  });
}

void CSingleInstance::Deliver(const std::vector<std::string>& arguments) {
  if (receiver_ && waiting_.empty())
    receiver_(arguments);
  else
    waiting_.push_back(arguments);
}

bool CSingleInstance::IsListening() const { return listener_ && listener_->IsListening(); }

void CSingleInstance::Close() {
  listener_.reset();
  waiting_.clear();
  if (lockFd_ >= 0) {
    close(lockFd_);
    lockFd_ = -1;
  }
}
