#include "app/desktop/hand_off_listener.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

#include "app/desktop/hand_off.h"
#include "app/desktop/single_instance.h"

namespace {

constexpr char kAcknowledge = 1;

bool SamePeer(const QLocalSocket& socket) {
  return PeerUserId(static_cast<int>(socket.socketDescriptor())) == static_cast<long>(getuid());
}

}  // namespace

CHandOffListener::CHandOffListener(QObject* owner, Delivery deliver) : owner_(owner), deliver_(std::move(deliver)) {}

CHandOffListener::~CHandOffListener() { Close(); }

bool CHandOffListener::Listen(const std::string& socketPath) {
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

bool CHandOffListener::IsListening() const { return listening_; }

void CHandOffListener::Close() {
  if (thread_ == nullptr) return;
  QMetaObject::invokeMethod(this, [this] { CloseHere(); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  listening_ = false;
}

bool CHandOffListener::ListenHere(const QString& path) {
  // The caller holds the instance lock: any socket file there was left by a copy that died.
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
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
  pending_.clear();
  if (server_ == nullptr) return;
  // The sockets are the server's children: they go with it.
  server_->close();
  delete server_;
  server_ = nullptr;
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
    pending_[socket];
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      pending_.erase(socket);
      socket->deleteLater();
    });
  }
}

void CHandOffListener::OnReadyRead(QLocalSocket* socket) {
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
  QMetaObject::invokeMethod(owner_, [deliver = deliver_, arguments] { deliver(arguments); }, Qt::QueuedConnection);
}
