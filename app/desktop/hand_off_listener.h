// The running copy's end of the hand-off: a local server on a thread of its own, so that a later start's
// block is read at once even while the user-interface thread is busy (start-up, a long command). Each
// whole block goes to the owner on the owner's thread with the number of its connection; the owner
// answers it when it decides (taken, or closing). While refusing, blocks are answered "closing" here at
// once, without the owner.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;
class QThread;

class CHandOffListener : public QObject {
 public:
  using Delivery = std::function<void(uint64_t connection, const std::vector<std::string>& arguments)>;

  // `deliver` runs on the thread of `owner`, from its event loop.
  CHandOffListener(QObject* owner, Delivery deliver);
  ~CHandOffListener() override;

  // Starts the thread and listens on the socket path; false when the server cannot listen.
  bool Listen(const std::string& socketPath);
  // Watches the folder from the listener's thread: `changed` runs there whenever something in the folder,
  // or the folder itself, changes or goes, and answers whether all it needs is there again. The folder is
  // watched afresh once `changed` has run; while `changed` fails, it runs again every second.
  void WatchFolder(const std::string& folder, std::function<bool()> changed);
  // Called on the listener's thread (from `changed`): listens at the path again, in place of the socket
  // that went, keeping the connections taken. False when the server cannot listen there.
  bool ListenAgain(const std::string& socketPath);
  bool IsListening() const;
  // Stops listening and ends the thread; pending connections are dropped unanswered.
  void Close();

  // Called on the owner's thread: sends the answer to a delivered block and ends its connection. False
  // when the connection is gone (its sender ended).
  bool Answer(uint64_t connection, char answer);
  // While set, every block that arrives whole is answered "closing" on the listener's thread.
  void SetRefusing(bool refusing) { refusing_ = refusing; }

 private:
  struct Connection {
    QLocalSocket* socket;
    std::vector<uint8_t> buffer;
    bool delivered;  // whole, waiting for the owner's answer
  };

  // Runs on the listener's thread.
  bool ListenHere(const QString& path);
  void CloseHere();
  void OnFolderChanged();
  void OnNewConnection();
  void OnReadyRead(uint64_t connection);
  bool AnswerHere(uint64_t connection, char answer);

  QObject* owner_;
  Delivery deliver_;
  QThread* thread_ = nullptr;
  QLocalServer* server_ = nullptr;
  QFileSystemWatcher* watcher_ = nullptr;
  QString watchedFolder_;
  std::function<bool()> folderChanged_;
  std::map<uint64_t, Connection> connections_;
  uint64_t nextConnection_ = 1;
  std::atomic<bool> listening_ = false;  // set on the listener's thread when it listens again
  std::atomic<bool> refusing_ = false;
};
