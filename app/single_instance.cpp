/*
 * Lets the first running copy take over the command-line arguments of copies started later. A file
 * lock in a private folder decides who is first; its holder listens on a local socket, and the
 * others send their encoded arguments there and wait for a one-byte answer. The lock is taken
 * before the socket is touched and given up after it is closed, so the socket path has one owner
 * at a time.
 */
#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/hand_off.h"

// A variable that is set but empty counts as unset. The last fallback carries the user id, as in
// /tmp/orvexky-1000, so that users don't share a folder.
std::string DefaultInstanceFolder() {
  if (const char* folder = std::getenv(kInstanceFolderVariable); folder != nullptr && *folder != '\0') return folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0')
    return std::string(runtime) + "/orvexky";
  return "/tmp/orvexky-" + std::to_string(getuid());
}

bool PreparePrivateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  // The result is ignored because the folder may already exist; the checks below decide. Parent
  // folders are not created, so a missing one makes lstat fail.
  mkdir(folder.c_str(), 0700);
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a folder is refused here.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  // 077 covers the group and other bits: mode 0755 leaves 055 and is tightened to 0700.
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

bool SamePeer(const QLocalSocket& socket) {
  return PeerUserId(static_cast<int>(socket.socketDescriptor())) == static_cast<long>(getuid());
}

}  // namespace

CSingleInstance::CSingleInstance(std::string folder) : folder_(std::move(folder)) {}

CSingleInstance::~CSingleInstance() { Close(); }

bool CSingleInstance::TryLock() {
  if (lockFd_ >= 0) return true;
  const std::string path = folder_ + "/" + kInstanceLockName;
  // O_CLOEXEC keeps programs started from this one from inheriting the descriptor and holding the
  // lock after it exits.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  // The descriptor stays open because closing it gives up the lock. The kernel also drops it when
  // the process dies, so the leftover file blocks nobody.
  lockFd_ = fd;
  return true;
}

// Call it only with the lock held, since it deletes the socket file of whoever listened before.
bool CSingleInstance::Listen() {
  const QString path = QString::fromStdString(folder_ + "/" + kInstanceSocketName);
  // Holding the lock means any socket file there was left by a copy that died.
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
  return true;
}

// Alternates between taking the lock and sending until one works or the time is up. kFirst
// therefore also covers a folder that can't be used and a deadline that passed, when this copy
// runs without the lock. A timeout of 0 still tries the lock once.
CSingleInstance::Role CSingleInstance::Start(const std::vector<std::string>& arguments, int timeoutMs) {
  if (!PreparePrivateFolder(folder_)) return Role::kFirst;
  const std::vector<uint8_t> block = EncodeHandOff(arguments);
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // The lock is tried again on every round: a copy that dies while we wait leaves it free.
    if (TryLock()) {
      Listen();
      return Role::kFirst;
    }
    if (SendTo(block, static_cast<int>(deadline.remainingTime()))) return Role::kHandedOff;
    if (deadline.hasExpired()) return Role::kFirst;
    QThread::msleep(50);
  }
}

// True means the other copy decoded the whole block and answered; having written the bytes is not
// enough.
bool CSingleInstance::SendTo(const std::vector<uint8_t>& block, int timeoutMs) {
  if (timeoutMs <= 0) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(folder_ + "/" + kInstanceSocketName));
  // The first copy may hold the lock a moment before it listens: a short wait, then the caller retries.
  if (!socket.waitForConnected(std::min(timeoutMs, 250))) return false;
  // Checked before writing, so the arguments are not sent to another user's process.
  if (!SamePeer(socket)) return false;
  socket.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size()));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QDeadlineTimer deadline(timeoutMs);
  while (socket.bytesAvailable() < 1) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
  }
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kAcknowledge;
}

void CSingleInstance::OnNewConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!SamePeer(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Creates the empty buffer that OnReadyRead looks up; a socket without an entry is ignored
    // there.
    pending_[socket];
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      pending_.erase(socket);
      socket->deleteLater();
    });
  }
}

// A block may arrive in pieces, so the data is collected and decoded from its start each time
// until it is complete. The entry is erased before answering, so later bytes are ignored.
void CSingleInstance::OnReadyRead(QLocalSocket* socket) {
  auto found = pending_.find(socket);
  if (found == pending_.end()) return;
  std::vector<uint8_t>& buffer = found->second;
  const QByteArray data = socket->readAll();
  buffer.insert(buffer.end(), data.begin(), data.end());
  std::vector<std::string> arguments;
  const HandOffStatus status = DecodeHandOff(buffer, &arguments);
  if (status == HandOffStatus::kIncomplete) return;
  pending_.erase(found);
  if (status == HandOffStatus::kRefused) {
    socket->abort();
    return;
  }
  socket->write(&kAcknowledge, 1);
  socket->flush();
  socket->disconnectFromServer();
  // The arguments run once the socket is done with: they may open modal dialogs.
  if (receiver_) QTimer::singleShot(0, this, [this, arguments] { if (receiver_) receiver_(arguments); });
}

bool CSingleInstance::IsListening() const { return server_ != nullptr && server_->isListening(); }

void CSingleInstance::Close() {
  if (server_ != nullptr) {
    // Deleting the server deletes these sockets too; without this their disconnected signal could
    // still run the handlers that use pending_.
    for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>()) socket->disconnect(this);
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  pending_.clear();
  // Released last: a copy that got the lock earlier could have its new socket file removed by the
  // close above.
  if (lockFd_ >= 0) {
    close(lockFd_);
    lockFd_ = -1;
  }
}
