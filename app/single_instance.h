// One running copy of the program per user. The first copy holds an exclusive lock on a file in a
// private folder (the lock dies with its process) and listens on a local socket beside it; a later start
// finds the lock taken, sends its arguments over the socket as one hand-off block and ends once the
// running copy has acknowledged them. Both ends check that the peer runs as the same user.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

// Environment variable naming the folder of the lock and the socket; without it they live in
// $XDG_RUNTIME_DIR/orvexky, else /tmp/orvexky-<uid>.
inline constexpr const char* kInstanceFolderVariable = "ORVEXKY_RUNTIME_DIR";
inline constexpr const char* kInstanceLockName = "BrelixOrvexKyFileMapping.lock";
inline constexpr const char* kInstanceSocketName = "BrelixOrvexKyFileMapping.socket";

std::string DefaultInstanceFolder();

// Makes the folder when missing and checks it is a real folder of this user that nobody else may
// enter (a folder of ours with wider rights is narrowed to 0700). False when it cannot be used.
bool PreparePrivateFolder(const std::string& folder);

class CSingleInstance : public QObject {
 public:
  enum class Role {
    kFirst,      // this copy runs; it listens when it holds the lock
    kHandedOff,  // a running copy took the arguments; this one ends
  };
  using Receiver = std::function<void(const std::vector<std::string>& arguments)>;

  explicit CSingleInstance(std::string folder = DefaultInstanceFolder());
  ~CSingleInstance() override;

  // Takes the lock, or hands the arguments to the copy that holds it. When no copy acknowledges within
  // the time, this one runs as the first (without listening, since the lock stays with the other).
  Role Start(const std::vector<std::string>& arguments, int timeoutMs = 3000);
  // Called on the user-interface thread, after the acknowledgement, for each block received.
  void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
  bool IsListening() const;
  // Stops listening and gives up the lock.
  void Close();

  const std::string& Folder() const { return folder_; }

 private:
  bool TryLock();
  bool Listen();
  bool SendTo(const std::vector<uint8_t>& block, int timeoutMs);
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  std::string folder_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
  std::map<QLocalSocket*, std::vector<uint8_t>> pending_;
  Receiver receiver_;
};

// The user id of the process at the other end of a connected local socket; -1 when it cannot be told.
long PeerUserId(int socketDescriptor);
