// The scanner client the main frame embeds: it loads the source manager on demand, walks the session
// states up for Select Source and Acquire and back down afterwards, filters the main window's events
// for the enabled source, and transfers scanned images as packed DIBs.
//
// States: 1 nothing loaded, 2 manager loaded, 3 manager open, 4 source open, 5 source enabled,
// 6 transfer ready, 7 transferring.
#pragma once

#include <cstdint>
#include <string>

#include "include/ovx_twain.h"

class QEvent;
class QWidget;

class TwainClient {
 public:
  // `managerPath`: the source manager library to load.
  explicit TwainClient(std::string managerPath);
  virtual ~TwainClient();
  TwainClient(const TwainClient&) = delete;
  TwainClient& operator=(const TwainClient&) = delete;

  TwainIdentity& AppIdentity() { return appIdentity_; }
  void SetParent(QWidget* parent) { parent_ = parent; }
  int State() const { return state_; }
  uint16_t LastReturnCode() const { return returnCode_; }

  // 1 when the source manager can be loaded (tried once per process for a path and remembered).
  int IsAvailable();
  // 1 when the state is 2 or higher afterwards.
  int LoadManager();
  // The result of the user's choice of source; the state is back where it was afterwards.
  int SelectSource(QWidget* parent);
  // 1 when the source is enabled and an acquisition is under way.
  int Acquire(QWidget* parent);
  // 1 when the event belonged to the source.
  int ProcessEvent(QEvent* event);
  // Steps down to the state; 1 when reached.
  int GoToState(int state, QWidget* parent);
  void Close();

  // Calls the manager (no source identity) or the open source; 1 when the manager answered success.
  int Call(uint32_t group, uint16_t dat, uint16_t msg, void* data);
  int CallSource(uint32_t group, uint16_t dat, uint16_t msg, void* data);

 protected:
  virtual void OnTransferReady();
  virtual void OnCloseRequest();
  // One scanned picture; the default frees the block.
  virtual void OnImage(uint8_t* dib, size_t size);
  virtual void OnStateChanged(int state) { state_ = state; }
  // Error codes: 0 no source manager, 1 no source could be opened, 2 the source could not be enabled,
  // 3 a transfer failed or was cancelled. `why` is the manager's reason, when it gave one.
  virtual void OnError(int code, const std::string& why);

 private:
  int Dispatch(TwainIdentity* destination, uint32_t group, uint16_t dat, uint16_t msg, void* data);
  void Track(uint16_t dat, uint16_t msg, void* data);
  QWidget* ParentFor(QWidget* parent) const;
  // Loads and opens the manager; on failure reports error 0, steps back to the saved state, false.
  bool OpenManager(QWidget* parent);
  std::string ManagerStatus();
  void TransferImages();

  std::string managerPath_;
  int state_ = 1;
  int savedState_ = 1;
  TwainIdentity appIdentity_{};
  TwainIdentity sourceIdentity_{};
  uint16_t returnCode_ = kTwainSuccess;
  TwainUserInterface userInterface_{1, 0, nullptr};
  TwainPendingXfers pending_{};
  QWidget* parent_ = nullptr;
};
