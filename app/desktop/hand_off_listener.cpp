/*
 * Receives argument lists from other processes over a local socket, on a thread of its own, and
 * passes them to the owner's thread. Bytes gather per connection until they decode to a complete
 * block; the owner then gets a connection number and the arguments, and answers by that number.
 * Listen comes first, since it starts the thread on which sockets, watcher and connection table
 * live. Listen, WatchFolder, Answer and Close block until that thread has done the work, so
 * calling them from it would deadlock.
 */
#include "app/desktop/hand_off_listener.h"

#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include "app/desktop/hand_off.h"
#include "app/desktop/single_instance.h"

namespace {

bool SamePeer(const QLocalSocket& socket) {
  return PeerUserId(static_cast<int>(socket.socketDescriptor())) == static_cast<long>(getuid());
}

}  // namespace

// The owner is not made the QObject parent, because an object with a parent cannot move to another
// thread.
CHandOffListener::CHandOffListener(QObject* owner, Delivery deliver) : owner_(owner), deliver_(std::move(deliver)) {}

CHandOffListener::~CHandOffListener() { Close(); }

bool CHandOffListener::Listen(const std::string& socketPath) {
  // A repeated call ignores its path and reports the present state, even after a failed attempt;
  // the thread stays until Close.
  if (thread_ != nullptr) return listening_;
  thread_ = new QThread();
  thread_->setObjectName("hand-off listener");
  moveToThread(thread_);
  thread_->start();
  const QString path = QString::fromStdString(socketPath);
  bool listening = false;
  QMetaObject::invokeMethod(this, [this, path, &listening] { listening = ListenHere(path); },
                            Qt::BlockingQueuedConnection);
  listening_ = listening;
  return listening;
}

// Does nothing before Listen. The callback runs on the listener's thread, and returning false asks
// for another look a second later.
void CHandOffListener::WatchFolder(const std::string& folder, std::function<bool()> changed) {
  if (thread_ == nullptr) return;
  const QString path = QString::fromStdString(folder);
  QMetaObject::invokeMethod(this, [this, path, changed = std::move(changed)] {
    watchedFolder_ = path;
    folderChanged_ = changed;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &CHandOffListener::OnFolderChanged);
    watcher_->addPath(watchedFolder_);
  }, Qt::BlockingQueuedConnection);
}

void CHandOffListener::OnFolderChanged() {
  if (watcher_ == nullptr) return;  // closed since
  const bool kept = folderChanged_();
  // The watch of a folder that went may be dropped only later, as the watcher hears of it, so the folder is
  // watched afresh, which follows the one made again. While it cannot be made or watched, it is looked at
  // again a second later.
  watcher_->removePath(watchedFolder_);
  if (!kept || !watcher_->addPath(watchedFolder_))
    QTimer::singleShot(1000, this, &CHandOffListener::OnFolderChanged);
}

// Works directly on the calling thread, so it belongs on the listener's thread, for example inside
// the folder callback.
bool CHandOffListener::ListenAgain(const std::string& socketPath) {
  listening_ = ListenHere(QString::fromStdString(socketPath));
  return listening_;
}

bool CHandOffListener::IsListening() const { return listening_; }

void CHandOffListener::Close() {
  if (thread_ == nullptr) return;
  // This must precede quit, as the blocking call needs the thread's event loop still running.
  QMetaObject::invokeMethod(this, [this] { CloseHere(); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  listening_ = false;
}

bool CHandOffListener::ListenHere(const QString& path) {
  if (server_ != nullptr) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  // The caller holds the instance lock: any socket file there was left by a copy that died.
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  // Takes effect only when set before listen.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &CHandOffListener::OnNewConnection);
  return true;
}

void CHandOffListener::CloseHere() {
  // The sockets are the listener's own, so that they outlive a server listening again.
  std::map<uint64_t, Connection> connections = std::move(connections_);
  connections_.clear();
  for (auto& [number, connection] : connections) {
    // Deleting a connected socket emits disconnected; unhooking first keeps that handler from
    // running during the teardown.
    disconnect(connection.socket, nullptr, this, nullptr);
    delete connection.socket;
  }
  delete watcher_;
  watcher_ = nullptr;
  folderChanged_ = nullptr;
  if (server_ != nullptr) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  // Whatever is left lives on this thread and must not outlive it.
  moveToThread(owner_->thread());
}

void CHandOffListener::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!SamePeer(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    // Numbers are not reused, so a late answer to a vanished peer finds no entry instead of
    // reaching another connection.
    const uint64_t connection = nextConnection_++;
    connections_[connection] = {socket, {}, false};
    connect(socket, &QLocalSocket::readyRead, this, [this, connection] { OnReadyRead(connection); });
    connect(socket, &QLocalSocket::disconnected, this, [this, connection, socket] {
      // The entry may already be gone after an answer or a refusal; erasing a missing number is
      // harmless, and the socket still gets deleted here.
      connections_.erase(connection);
      socket->deleteLater();
    });
  }
}

// A block may arrive in pieces. For the single argument "a" the count is 3 and the whole block 7
// bytes; with 5 received, the decoder reports it incomplete and the buffer waits for more.
void CHandOffListener::OnReadyRead(uint64_t connection) {
  auto found = connections_.find(connection);
  if (found == connections_.end() || found->second.delivered) return;
  QLocalSocket* socket = found->second.socket;
  std::vector<uint8_t>& buffer = found->second.buffer;
  const QByteArray data = socket->readAll();
  buffer.insert(buffer.end(), data.begin(), data.end());
  std::vector<std::string> arguments;
  const HandOffStatus status = DecodeHandOff(buffer, &arguments);
  if (status == HandOffStatus::kIncomplete) return;
  if (status == HandOffStatus::kRefused) {
    // Erased before abort, whose disconnected signal erases by the same number and would
    // invalidate the iterator.
    connections_.erase(found);
    socket->abort();
    return;
  }
  found->second.delivered = true;
  buffer.clear();
  if (refusing_) {
    AnswerHere(connection, kHandOffClosing);
    return;
  }
  // The lambda carries copies, so it depends on neither the buffer nor the table when the owner's
  // thread runs it.
  QMetaObject::invokeMethod(owner_, [deliver = deliver_, connection, arguments] { deliver(connection, arguments); },
                            Qt::QueuedConnection);
}

bool CHandOffListener::Answer(uint64_t connection, char answer) {
  if (thread_ == nullptr) return false;
  bool answered = false;
  QMetaObject::invokeMethod(this, [this, connection, answer, &answered] { answered = AnswerHere(connection, answer); },
                            Qt::BlockingQueuedConnection);
  return answered;
}

// True means the byte was handed to a connected socket, not that the peer has read it. The entry
// goes first, so a connection gets at most one answer.
bool CHandOffListener::AnswerHere(uint64_t connection, char answer) {
  auto found = connections_.find(connection);
  if (found == connections_.end()) return false;
  QLocalSocket* socket = found->second.socket;
  connections_.erase(found);
  if (socket->state() != QLocalSocket::ConnectedState) return false;
  socket->write(&answer, 1);
  socket->flush();
  // Qt sends pending bytes before closing, and the disconnected handler then frees the socket.
  socket->disconnectFromServer();
  return true;
}
