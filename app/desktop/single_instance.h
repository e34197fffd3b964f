// One running copy of the program per user. The first copy holds an exclusive lock on a file in a
// private folder (the lock dies with its process) and listens on a local socket beside it, on a thread of
// its own; a later start finds the lock taken, sends its arguments over the socket as one hand-off block
// and ends once the running copy has taken them. The running copy takes a block on its user-interface
// thread, when it can run it (blocks that come during start-up wait for its end); once it has begun to
// close it takes none: a later start then waits for it to end and runs as the first copy itself. While
// the lock's holder lives and has not refused, a later start waits for it, however long it takes: it
// never runs as a second copy. A copy whose socket cannot listen gives the lock up at once, so that no
// start waits for a copy that cannot hear it. When the private folder or the lock itself cannot be made
// (a folder in the lock file's place, a path longer than the system takes, a file system without locks, a
// folder that cannot be written), there is no running copy to hand to: the start runs as a copy of its
// own, without listening, and says why on the standard error. Both ends check that the peer runs as the
// same user. The listening copy watches its folder: when the folder, the lock file or the socket goes (a
// cleaner of temporary files, the end of another login session), it makes them again at once, so that a
// later start still finds it.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFolderSocketPath;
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
// used, with the reason in `why` when asked for.
bool PreparePrivateFolder(const std::string& folder, std::string* why = nullptr);

class CSingleInstance : public QObject {
 public:
  enum class Role {
    kFirst,      // this copy runs; it listens when it holds the lock
    kHandedOff,  // a running copy took the arguments; this one ends
    kGaveUp,     // no copy took the arguments (one that closes did not end in time); this one ends, failed
  };
  using Receiver = std::function<void(const std::vector<std::string>& arguments)>;
  using Gate = std::function<bool()>;

  explicit CSingleInstance(std::string folder = DefaultInstanceFolder());
  ~CSingleInstance() override;

  // Takes the lock, or hands the arguments to the copy that holds it, waiting for that copy as long as it
  // lives; after `noticeMs` without an answer it says so on the standard error once. A copy that is
  // closing is waited for until it ends, at most `closingBoundMs` from its first refusal. When the lock
  // cannot be made at all, this copy runs on its own (kFirst, not listening) and says why.
  Role Start(const std::vector<std::string>& arguments, int noticeMs = 3000, int closingBoundMs = 30000);
  // Called on the user-interface thread, from its event loop, for each block taken: the block's sender
  // is told so just before. Blocks that came before a receiver was set wait for it, unanswered. `takes`,
  // asked before each block is taken, may refuse it as closing (a termination signal the event loop has
  // not yet heard of).
  void SetReceiver(Receiver receiver, Gate takes = {});
  // While closing, every block is refused: those waiting at once, later ones as they arrive.
  void SetClosing(bool closing);
  bool IsListening() const;
  // Stops listening and gives up the lock; waiting blocks are dropped unanswered.
  void Close();

  const std::string& Folder() const { return folder_; }
  // Why Start gave up (a sentence for the user), once it has.
  const std::string& GaveUpReason() const { return gaveUpReason_; }

 private:
  enum class LockState { kTaken, kHeld, kUnusable };
  // kHeld when another process holds the lock; kUnusable, with the reason, when the lock file cannot be
  // opened or locked at all.
  LockState TryLock(std::string* why);
  // Says on the standard error why this copy runs without the lock, and runs as the first copy.
  Role RunAlone(const std::string& why);
  // The lock is given up when the socket cannot listen: a later start must not wait for a copy that
  // cannot hear it. Says so on the standard error.
  void StopHoldingUnheard();
  // Runs on the listener's thread when the folder changed: makes the folder, the lock file and the socket
  // again when they went; false when they cannot be made. Until the listener is closed, nothing else touches
  // the lock or the socket path.
  bool KeepFindable(CHandOffListener& listener);
  // Says the reason on the standard error and keeps it.
  Role GiveUp(std::string reason);
  enum class HandOverResult { kTaken, kClosing, kNotListening, kClosedUnanswered };
  // Sends the block and waits for the answer as long as the connection stands, calling `notice` while it
  // waits.
  HandOverResult HandOver(const std::vector<uint8_t>& block, const std::function<void()>& notice);

  struct Block {
    uint64_t connection;
    std::vector<std::string> arguments;
  };
  void Deliver(Block block);
  // Answers the block and runs it, or refuses it as closing.
  void Take(const Block& block);
  void TakeWaiting();

  std::string folder_;
  int lockFd_ = -1;
  std::unique_ptr<CFolderSocketPath> socket_;
  std::unique_ptr<CHandOffListener> listener_;
  std::deque<Block> waiting_;
  Receiver receiver_;
  Gate takes_;
  bool closing_ = false;
  std::string gaveUpReason_;
  bool toldUnfindable_ = false;  // KeepFindable said it could not make them again
};

// The user id of the process at the other end of a connected local socket; -1 when it cannot be told.
long PeerUserId(int socketDescriptor);
