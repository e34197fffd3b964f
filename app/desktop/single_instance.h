// One running copy of the program per user. The first copy holds an exclusive lock on a file in a
// private folder (the lock dies with its process) and listens on a local socket beside it, on a thread of
// its own; a later start finds the lock taken, sends its arguments over the socket as one hand-off block
// and ends once the running copy has acknowledged them. While the lock's holder lives a later start waits
// for it, however long it takes: it never runs as a second copy. Both ends check that the peer runs as the
// same user.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHandOffListener;

// Environment variable naming a folder of the user under which the program keeps a private folder of its
// own for the lock and the socket; without it that folder is $XDG_RUNTIME_DIR/orvexky, else
// /tmp/orvexky-<uid>.
inline constexpr const char* kInstanceFolderVariable = "ORVEXKY_RUNTIME_DIR";
inline constexpr const char* kInstanceSubfolderName = "orvexky";
inline constexpr const char* kInstanceLockName = "BrelixOrvexKyFileMapping.lock";
inline constexpr const char* kInstanceSocketName = "BrelixOrvexKyFileMapping.socket";

std::string DefaultInstanceFolder();

// Makes the folder (and a missing parent) when missing and checks it is a real folder of this user that
// nobody else may enter (a folder of ours with wider rights is narrowed to 0700). False when it cannot be
// used.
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

  // Takes the lock, or hands the arguments to the copy that holds it, waiting for that copy as long as it
  // lives; after `noticeMs` without an answer it says so on the standard error once.
  Role Start(const std::vector<std::string>& arguments, int noticeMs = 3000);
  // Called on the user-interface thread, from its event loop, for each block received; blocks that came
  // before a receiver was set wait for it.
  void SetReceiver(Receiver receiver);
  bool IsListening() const;
  // Stops listening and gives up the lock.
  void Close();

  const std::string& Folder() const { return folder_; }

 private:
  bool TryLock();
  enum class HandOverResult { kTaken, kNotListening, kClosedUnanswered };
  // Sends the block and waits for the answer as long as the connection stands, calling `notice` while it
  // waits.
  HandOverResult HandOver(const std::vector<uint8_t>& block, const std::function<void()>& notice);
  void Deliver(const std::vector<std::string>& arguments);

  std::string folder_;
  int lockFd_ = -1;
  std::unique_ptr<CHandOffListener> listener_;
  std::deque<std::vector<std::string>> waiting_;
  Receiver receiver_;
};

// The user id of the process at the other end of a connected local socket; -1 when it cannot be told.
long PeerUserId(int socketDescriptor);
