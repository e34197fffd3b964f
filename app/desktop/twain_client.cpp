/*
 * Drives a scanning session through one entry function of a library loaded at run time. Calls made
 * through Dispatch record the return code and pass to Track, which turns the answer into a new
 * state; callers such as Acquire and GoToState then look at the state rather than at the call's
 * result. ProcessEvent must be fed window events once a source is enabled, since the answer to an
 * event is what starts TransferImages. The loaded library is shared by the whole process, while
 * state and identities belong to each client.
 */
#include "app/desktop/twain_client.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

// The source manager library, loaded once for the process.
struct ManagerLibrary {
  std::string path;
  // LoadManager tries again even after -1; only IsAvailable relies on the remembered answer.
  int available = 0;  // 0 not tried, 1 loads, -1 does not
  void* handle = nullptr;
  TwainEntryProc entry = nullptr;
};

ManagerLibrary& Library() {
  static ManagerLibrary library;
  return library;
}

bool IsFile(const std::string& path) {
  // stat follows links, so a link to a regular file passes, while a folder, an empty path or a
  // missing file does not.
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Loads the library and finds its entry; false (nothing kept) when either fails. The library stays
// mapped after it is freed: it carries windows and Qt state that must not vanish under queued events.
bool OpenLibrary(ManagerLibrary& library) {
  if (!IsFile(library.path)) return false;
  // RTLD_NOW makes a library with unresolved symbols fail here instead of in the middle of a later
  // call.
  library.handle = ::dlopen(library.path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library.handle == nullptr) return false;
  library.entry = reinterpret_cast<TwainEntryProc>(::dlsym(library.handle, OVX_TWAIN_ENTRY_NAME));
  if (library.entry != nullptr) return true;
  ::dlclose(library.handle);
  library.handle = nullptr;
  return false;
}

void CloseLibrary(ManagerLibrary& library) {
  if (library.handle != nullptr) ::dlclose(library.handle);
  library.handle = nullptr;
  library.entry = nullptr;
}

}  // namespace

TwainClient::TwainClient(std::string managerPath) : managerPath_(std::move(managerPath)) {}

TwainClient::~TwainClient() { Close(); }

int TwainClient::IsAvailable() {
  ManagerLibrary& library = Library();
  if (library.path != managerPath_) {
    // The shared record cannot change path while its handle is open. This 0 is not remembered, so
    // a later call can still probe the path.
    if (library.handle != nullptr) return 0;  // another manager is in use
    library.path = managerPath_;
    library.available = 0;
  }
  if (library.available == 0) {
    library.available = OpenLibrary(library) ? 1 : -1;
    // The probe leaves nothing open. LoadManager always leaves the answer at 1 or -1, so a 0 here
    // means there was no handle in use to close.
    CloseLibrary(library);
  }
  return library.available == 1 ? 1 : 0;
}

int TwainClient::LoadManager() {
  if (state_ > 1) return 1;
  ManagerLibrary& library = Library();
  if (library.handle != nullptr && library.path != managerPath_) return 0;
  library.path = managerPath_;
  if (library.handle == nullptr && !OpenLibrary(library)) {
    library.available = -1;
    return 0;
  }
  library.available = 1;
  OnStateChanged(2);
  return 1;
}

QWidget* TwainClient::ParentFor(QWidget* parent) const {
  if (parent != nullptr) return parent;
  if (parent_ != nullptr) return parent_;
  return QApplication::activeWindow();
}

int TwainClient::Dispatch(TwainIdentity* destination, uint32_t group, uint16_t dat, uint16_t msg, void* data) {
  const TwainEntryProc entry = Library().entry;
  if (state_ < 2 || entry == nullptr) {
    // The manager was not reached, so Track is skipped and the state stays as it is.
    returnCode_ = kTwainFailure;
    return 0;
  }
  returnCode_ = entry(&appIdentity_, destination, group, dat, msg, data);
  // Track reads the return code just stored and the data the call filled in, so it has to come
  // after both.
  Track(dat, msg, data);
  return returnCode_ == kTwainSuccess ? 1 : 0;
}

int TwainClient::Call(uint32_t group, uint16_t dat, uint16_t msg, void* data) {
  return Dispatch(nullptr, group, dat, msg, data);
}

int TwainClient::CallSource(uint32_t group, uint16_t dat, uint16_t msg, void* data) {
  return Dispatch(&sourceIdentity_, group, dat, msg, data);
}

// Follows the session states from the answer to a call.
void TwainClient::Track(uint16_t dat, uint16_t msg, void* data) {
  if (msg == kTwainMsgProcessEvent) {
    // The answer inside the event decides here, whatever the return code was.
    const auto* event = static_cast<const TwainEvent*>(data);
    if (event != nullptr && event->answer == kTwainMsgXferReady) OnStateChanged(6);
    if (event != nullptr && event->answer == kTwainMsgCloseRequest) OnStateChanged(5);
    return;
  }
  if (dat == kTwainDatImageNativeXfer && msg == kTwainMsgGet) {
    // A cancelled picture also reaches state 7, because it still has to be ended with EndXfer;
    // other failures stay at 6.
    OnStateChanged(returnCode_ == kTwainXferDone || returnCode_ == kTwainCancel ? 7 : 6);
    return;
  }
  if (returnCode_ != kTwainSuccess) return;
  switch (msg) {
    case kTwainMsgOpenManager: OnStateChanged(3); break;
    case kTwainMsgCloseManager: OnStateChanged(2); break;
    case kTwainMsgOpenSource: OnStateChanged(4); break;
    case kTwainMsgCloseSource: OnStateChanged(3); break;
    case kTwainMsgEnableSource: OnStateChanged(5); break;
    case kTwainMsgDisableSource: OnStateChanged(4); break;
    // The call has just refreshed the count: with 2 pictures left the state returns to 6 for the
    // next one, with 0 it drops to 5.
    case kTwainMsgEndXfer: OnStateChanged(pending_.count != 0 ? 6 : 5); break;
    case kTwainMsgReset: OnStateChanged(5); break;
    default: break;
  }
}

std::string TwainClient::ManagerStatus() {
  const TwainEntryProc entry = Library().entry;
  if (state_ < 2 || entry == nullptr) return {};
  TwainStatusText status{};
  // Calls the entry directly, not through Dispatch, so that asking for the reason does not
  // overwrite the return code of the call that failed.
  if (entry(&appIdentity_, nullptr, kTwainGroupControl, kTwainDatStatusText, kTwainMsgGet, &status) != kTwainSuccess) return {};
  status.text[sizeof status.text - 1] = '\0';
  return status.text;
}

bool TwainClient::OpenManager(QWidget* parent) {
  LoadManager();
  if (state_ == 2) Call(kTwainGroupControl, kTwainDatParent, kTwainMsgOpenManager, ParentFor(parent));
  if (state_ >= 3) return true;
  OnError(0, ManagerStatus());
  // Relies on the caller having set savedState_ first. The status is read before this step, as it
  // comes back empty once the library is closed.
  GoToState(savedState_, parent);
  return false;
}

int TwainClient::SelectSource(QWidget* parent) {
  savedState_ = state_;
  if (!OpenManager(parent)) return 0;
  TwainIdentity source{};
  Call(kTwainGroupControl, kTwainDatIdentity, kTwainMsgGetDefault, &source);
  const int chosen = Call(kTwainGroupControl, kTwainDatIdentity, kTwainMsgUserSelect, &source);
  // GoToState only steps down: a session begun at 1 goes back to 1, and one already at 4 keeps its
  // source open.
  GoToState(savedState_, parent);
  return chosen;
}

int TwainClient::Acquire(QWidget* parent) {
  savedState_ = state_;
  QWidget* owner = ParentFor(parent);
  if (state_ < 3 && !OpenManager(parent)) return 0;
  if (state_ == 3) {
    sourceIdentity_ = {};
    Call(kTwainGroupControl, kTwainDatIdentity, kTwainMsgOpenSource, &sourceIdentity_);
  }
  if (state_ == 4) {
    userInterface_ = {1, 0, owner};
    CallSource(kTwainGroupControl, kTwainDatUserInterface, kTwainMsgEnableSource, &userInterface_);
    if (state_ == 5) return 1;
  }
  const int code = state_ == 3 ? 1 : 2;
  // Fetched before stepping down, which may close the manager that holds the reason.
  const std::string why = ManagerStatus();
  GoToState(savedState_, parent);
  OnError(code, why);
  return 0;
}

int TwainClient::ProcessEvent(QEvent* event) {
  if (state_ < 5 || event == nullptr) return 0;
  TwainEvent message{event, kTwainMsgNull};
  CallSource(kTwainGroupControl, kTwainDatEvent, kTwainMsgProcessEvent, &message);
  // Kept now because the transfers below make further calls that replace returnCode_.
  const bool own = returnCode_ == kTwainSourceEvent;
  if (message.answer == kTwainMsgXferReady) OnTransferReady();
  if (message.answer == kTwainMsgCloseRequest) OnCloseRequest();
  return own ? 1 : 0;
}

void TwainClient::OnTransferReady() { TransferImages(); }

// From state 5 this disables and closes the source but leaves the manager open.
void TwainClient::OnCloseRequest() { GoToState(3, nullptr); }

// An override takes over the block and must free it, as TransferImages does not touch it again.
void TwainClient::OnImage(uint8_t* dib, size_t size) {
  (void)size;
  std::free(dib);
}

void TwainClient::OnError(int code, const std::string& why) {
  (void)code;
  (void)why;
}

void TwainClient::TransferImages() {
  while (state_ == 6) {
    TwainNativeImage image{};
    CallSource(kTwainGroupImage, kTwainDatImageNativeXfer, kTwainMsgGet, &image);
    // A finished transfer without a block counts as failed.
    const bool done = returnCode_ == kTwainXferDone && image.block != nullptr;
    const std::string why = done ? std::string() : ManagerStatus();
    if (!done) {
      std::free(image.block);
      image = {};
    }
    // A get that failed outright leaves the transfer pending: the pending list is reset so the loop ends.
    if (!CallSource(kTwainGroupControl, kTwainDatPendingXfers, state_ == 7 ? kTwainMsgEndXfer : kTwainMsgReset, &pending_))
      OnStateChanged(5);
    // Delivered after the transfer was ended, so the handler already sees state 6 or 5, not 7.
    if (done)
      OnImage(image.block, image.size);
    else
      OnError(3, why);
  }
}

int TwainClient::GoToState(int state, QWidget* parent) {
  QWidget* owner = ParentFor(parent);
  // From 5 to 1 the steps are disable source, close source, close manager, unload library. A state
  // at or below the target makes no calls.
  while (state_ > state) {
    const int before = state_;
    switch (state_) {
      case 7: CallSource(kTwainGroupControl, kTwainDatPendingXfers, kTwainMsgEndXfer, &pending_); break;
      case 6: CallSource(kTwainGroupControl, kTwainDatPendingXfers, kTwainMsgReset, &pending_); break;
      case 5: CallSource(kTwainGroupControl, kTwainDatUserInterface, kTwainMsgDisableSource, &userInterface_); break;
      case 4: Call(kTwainGroupControl, kTwainDatIdentity, kTwainMsgCloseSource, &sourceIdentity_); break;
      case 3: Call(kTwainGroupControl, kTwainDatParent, kTwainMsgCloseManager, owner); break;
      default:
        CloseLibrary(Library());
        OnStateChanged(1);
        break;
    }
    // A step the manager refused still counts as taken: closing down always ends.
    if (state_ == before) OnStateChanged(before - 1);
  }
  // Gives 0 when the session was already lower, or when ending the last transfer went from 7
  // straight to 5 with 6 asked for.
  return state_ == state ? 1 : 0;
}

// Run from the destructor, this reaches the base class's OnStateChanged, not an override in a
// derived class.
void TwainClient::Close() { GoToState(1, nullptr); }
