// The scanner source manager: the one exported entry point, the open manager, its scanners and the one
// open source. Sources are SANE devices; an enabled source shows its own window and reports the end of a
// scan and its closing as events posted to the program's window.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/twain_manager/sane_scanner.h"
#include "app/twain_manager/source_window.h"
#include "include/addon_export.h"
#include "include/ovx_twain.h"

namespace {

// Registered at run time so that the type cannot collide with the program's other custom events.
const QEvent::Type kSourceEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// What an enabled source tells the program: a transfer is ready or the user closed the source.
class CSourceEvent : public QEvent {
 public:
  CSourceEvent(uint32_t source, uint16_t answer) : QEvent(kSourceEventType), source_(source), answer_(answer) {}
  uint32_t Source() const { return source_; }
  uint16_t Answer() const { return answer_; }

 private:
  uint32_t source_;
  uint16_t answer_;
};

// Keeps at most 33 bytes and fills the rest with zeros, so the field is terminated however long
// the text is.
void CopyText(char (&field)[34], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// The window is declared after the scanner it points to, so it is also destroyed before it.
struct OpenSource {
  uint32_t id = 0;
  CSaneScanner scanner;
  std::unique_ptr<CScanSourceWindow> window;
  // Becomes null by itself when the program's window is destroyed, and Post then sends nothing.
  QPointer<QWidget> eventTarget;
  ScanResult pending;  // the last scan, until it is transferred
  bool enabled = false;
};

class CSourceManager {
 public:
  uint16_t Entry(TwainIdentity* origin, TwainIdentity* destination, uint32_t group, uint16_t dat, uint16_t msg, void* data);

 private:
  // Keeps the reason for a later status text call, since the entry point itself can return only a
  // code.
  uint16_t Fail(std::string why) {
    status_ = std::move(why);
    return kTwainFailure;
  }
  uint16_t ManagerCall(uint16_t dat, uint16_t msg, void* data);
  uint16_t SourceCall(uint32_t group, uint16_t dat, uint16_t msg, void* data);
  bool RefreshDevices();
  // The index of the last chosen scanner, or 0.
  int DefaultIndex() const;
  void Describe(TwainIdentity* identity, size_t index) const;
  void CloseSource();
  void Post(uint16_t answer);
  void Scanned(ScanResult result);

  std::unique_ptr<CSaneSession> session_;
  std::vector<CSaneSession::Device> devices_;
  std::string defaultDevice_;
  // Declared after the session, so that at destruction the scanner is closed before SANE is shut
  // down.
  std::unique_ptr<OpenSource> source_;
  // Open sources get ids that count upwards and are not reused on reopening, so events and calls
  // meant for a closed source can be told apart.
  uint32_t nextId_ = 1;
  std::string status_;
};

CSourceManager& Manager() {
  static CSourceManager manager;
  return manager;
}

// Needs an open session. Replacing the list can renumber the devices, so an identity id from an
// earlier list may then mean another scanner.
bool CSourceManager::RefreshDevices() {
  devices_ = session_->Devices();
  return !devices_.empty();
}

int CSourceManager::DefaultIndex() const {
  // Matched by name, because a device's position may differ after a refresh. The answer is 0 for
  // an empty list too, so a caller has to rule that out before indexing.
  const auto stored = std::find_if(devices_.begin(), devices_.end(), [&](const auto& device) { return device.name == defaultDevice_; });
  return stored == devices_.end() ? 0 : static_cast<int>(stored - devices_.begin());
}

// Identity ids 1..n stand for the device list's entries.
void CSourceManager::Describe(TwainIdentity* identity, size_t index) const {
  std::memset(identity, 0, sizeof *identity);
  // Ids start at 1 because 0 asks for the default source: the third device gets id 3 and is found
  // again as devices_[2].
  identity->id = static_cast<uint32_t>(index + 1);
  identity->version.majorNumber = 1;
  identity->protocolMajor = 1;
  identity->supportedGroups = kTwainGroupControl | kTwainGroupImage;
  CopyText(identity->manufacturer, "SANE");
  CopyText(identity->productFamily, devices_[index].description);
  CopyText(identity->productName, devices_[index].name);
}

uint16_t CSourceManager::ManagerCall(uint16_t dat, uint16_t msg, void* data) {
  // Answered before the session check, so the reason can still be fetched after the manager failed
  // to open or was closed.
  if (dat == kTwainDatStatusText && data != nullptr) {
    auto* status = static_cast<TwainStatusText*>(data);
    std::memset(status->text, 0, sizeof status->text);
    std::memcpy(status->text, status_.data(), std::min(status_.size(), sizeof status->text - 1));
    return kTwainSuccess;
  }
  if (msg == kTwainMsgOpenManager) {
    // Opening an open manager again succeeds and keeps the session; calls are not counted, so a
    // single close ends it.
    if (!session_) session_ = std::make_unique<CSaneSession>();
    if (!session_->Started()) {
      session_.reset();
      return Fail("The scanner library could not be started.");
    }
    return kTwainSuccess;
  }
  if (!session_) return Fail("The source manager is not open.");
  if (msg == kTwainMsgCloseManager) {
    // The source goes first: its scanner has to be closed before resetting the session calls
    // sane_exit.
    CloseSource();
    devices_.clear();
    session_.reset();
    return kTwainSuccess;
  }
  auto* identity = static_cast<TwainIdentity*>(data);
  if (dat != kTwainDatIdentity || identity == nullptr) return Fail("The call is not one the source manager knows.");
  switch (msg) {
    case kTwainMsgGetDefault:
    case kTwainMsgUserSelect: {
      const bool found = RefreshDevices();
      if (!found && msg == kTwainMsgGetDefault) return Fail("No scanner was found.");
      int index = DefaultIndex();
      if (msg == kTwainMsgUserSelect) {  // with no scanner the list says so and only Cancel is left
        index = ChooseScanner(QApplication::activeWindow(), devices_, index);
        if (index < 0) return kTwainCancel;
        // Remembered by name, so that later default and open calls find the same scanner in a
        // refreshed list.
        defaultDevice_ = devices_[static_cast<size_t>(index)].name;
      }
      Describe(identity, static_cast<size_t>(index));
      return kTwainSuccess;
    }
    case kTwainMsgOpenSource: {
      if (source_) return Fail("A source is open already.");
      // Before the first listing the device list is empty, so every id leads here. Describe then
      // writes a valid id into the caller's record, which the open below uses.
      if (identity->id == 0 || identity->id > devices_.size()) {  // the default source
        if (!RefreshDevices()) return Fail("No scanner was found.");
        Describe(identity, static_cast<size_t>(DefaultIndex()));
      }
      auto source = std::make_unique<OpenSource>();
      // Opens by the name in the device list, not the one in the identity, which may have been cut
      // to 33 bytes. On failure the local source is dropped and no source counts as open.
      if (!source->scanner.Open(devices_[identity->id - 1].name)) return Fail(source->scanner.Error());
      source->id = nextId_++;
      // From here on the identity carries the open source's id instead of a list position; Entry
      // and the close call compare against it.
      identity->id = source->id;
      source_ = std::move(source);
      return kTwainSuccess;
    }
    case kTwainMsgCloseSource:
      if (!source_ || source_->id != identity->id) return Fail("That source is not open.");
      CloseSource();
      return kTwainSuccess;
    default:
      return Fail("The call is not one the source manager knows.");
  }
}

void CSourceManager::CloseSource() {
  if (!source_) return;
  source_->window.reset();  // stops and joins a running scan
  // Freed only after the window is gone, so a result that arrives while it shuts down is released
  // as well.
  std::free(source_->pending.dib);
  source_.reset();
}

void CSourceManager::Post(uint16_t answer) {
  // Posting queues the event and hands its ownership to Qt; the program gets it from its event
  // loop, not inside this call.
  if (source_ && source_->eventTarget) QApplication::postEvent(source_->eventTarget.data(), new CSourceEvent(source_->id, answer));
}

// Takes over the DIB. A result for a closed or disabled source is freed, and a new one replaces a
// picture that was not fetched.
void CSourceManager::Scanned(ScanResult result) {
  if (!source_ || !source_->enabled) {
    std::free(result.dib);
    return;
  }
  std::free(source_->pending.dib);
  source_->pending = std::move(result);
  // Failed and cancelled scans are announced as well; the program learns the outcome when it asks
  // for the transfer.
  Post(kTwainMsgXferReady);
}

uint16_t CSourceManager::SourceCall(uint32_t group, uint16_t dat, uint16_t msg, void* data) {
  // Entry has checked that a source is open and that the call names it.
  OpenSource& source = *source_;
  if (group == kTwainGroupImage && dat == kTwainDatImageNativeXfer && msg == kTwainMsgGet) {
    auto* image = static_cast<TwainNativeImage*>(data);
    if (image == nullptr) return Fail("No place was given for the image.");
    *image = {};
    // Emptying the pending slot passes the block to the caller, who must free it. A second request
    // finds no picture and fails.
    ScanResult result = std::exchange(source.pending, ScanResult{});
    if (result.dib != nullptr) {
      image->block = result.dib;
      image->size = result.size;
      return kTwainXferDone;
    }
    status_ = result.error.empty() ? "No picture has been scanned." : result.error;
    return result.cancelled ? kTwainCancel : kTwainFailure;
  }
  switch (msg) {
    case kTwainMsgEnableSource: {
      const auto* ui = static_cast<TwainUserInterface*>(data);
      if (ui == nullptr) return Fail("The source was enabled without its interface record.");
      source.eventTarget = static_cast<QWidget*>(ui->parent);
      // The window is built on the first enabling and only hidden by disabling, so it is reused
      // until the source closes.
      if (!source.window)
        source.window = std::make_unique<CScanSourceWindow>(
            source.eventTarget.data(), &source.scanner, [this](ScanResult result) { Scanned(std::move(result)); },
            [this] { Post(kTwainMsgCloseRequest); });
      source.enabled = true;
      // Set before show, because Qt does not apply a change of modality to a window that is
      // already visible.
      source.window->setModal(ui->modal != 0);
      source.window->show();
      source.window->raise();
      return kTwainSuccess;
    }
    case kTwainMsgDisableSource:
      if (source.window) {
        source.window->StopScan();
        source.window->hide();
      }
      // From now on Scanned discards whatever still arrives.
      source.enabled = false;
      return kTwainSuccess;
    case kTwainMsgProcessEvent: {
      auto* event = static_cast<TwainEvent*>(data);
      if (event == nullptr) return kTwainNotSourceEvent;
      event->answer = kTwainMsgNull;
      const auto* message = static_cast<QEvent*>(event->message);
      // The type is checked before the cast below; other events go back to the program as not
      // meant for the source.
      if (message == nullptr || message->type() != kSourceEventType) return kTwainNotSourceEvent;
      const auto* sourceEvent = static_cast<const CSourceEvent*>(message);
      // An event still queued from a source closed earlier carries an older id and is ignored.
      if (sourceEvent->Source() != source.id) return kTwainNotSourceEvent;
      event->answer = sourceEvent->Answer();
      return kTwainSourceEvent;
    }
    case kTwainMsgEndXfer:
    case kTwainMsgReset: {
      auto* pending = static_cast<TwainPendingXfers*>(data);
      if (pending != nullptr) pending->count = 0;  // one picture a scan
      return kTwainSuccess;
    }
    default:
      return Fail("The call is not one the source knows.");
  }
}

uint16_t CSourceManager::Entry(TwainIdentity* origin, TwainIdentity* destination, uint32_t group, uint16_t dat, uint16_t msg,
                               void* data) {
  if (origin == nullptr) return Fail("The caller gave no identity.");
  // No destination means the call is for the manager itself, otherwise it goes to the open source;
  // the group is not looked at for manager calls.
  if (destination == nullptr) return ManagerCall(dat, msg, data);
  if (!source_ || destination->id != source_->id) return Fail("That source is not open.");
  return SourceCall(group, dat, msg, data);
}

}  // namespace

OVX_EXPORT uint16_t DSM_Entry(TwainIdentity* origin, TwainIdentity* destination, uint32_t group, uint16_t dat,
                                         uint16_t msg, void* data) {
  // Exceptions such as std::bad_alloc must not leave the exported function, so they become a plain
  // failure code.
  try {
    return Manager().Entry(origin, destination, group, dat, msg, data);
  } catch (...) {
    return kTwainFailure;
  }
}
