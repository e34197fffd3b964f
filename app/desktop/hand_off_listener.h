// The running copy's end of the hand-off: a local server on a thread of its own, so that a later start is
// answered at once even while the user-interface thread is busy (start-up, a long command). Each block is
// acknowledged as soon as it has arrived whole; its arguments then go to the owner on the owner's thread.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QThread;

class CHandOffListener : public QObject {
 public:
  using Delivery = std::function<void(const std::vector<std::string>& arguments)>;

  // `deliver` runs on the thread of `owner`, from its event loop.
  CHandOffListener(QObject* owner, Delivery deliver);
  ~CHandOffListener() override;

  // Starts the thread and listens on the socket path; false when the server cannot listen.
  bool Listen(const std::string& socketPath);
  bool IsListening() const;
  // Stops listening and ends the thread; pending connections are dropped.
  void Close();

 private:
  // Runs on the listener's thread.
  bool ListenHere(const QString& path);
  void CloseHere();
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QObject* owner_;
  Delivery deliver_;
  QThread* thread_ = nullptr;
  QLocalServer* server_ = nullptr;
  std::map<QLocalSocket*, std::vector<uint8_t>> pending_;
  bool listening_ = false;
};
