// The capture's system-wide hot key on X11: a key grab on the root window for the key and its modifiers
// (whatever the state of Caps Lock and Num Lock), seen by a native event filter.
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>
#include <vector>

#include <xcb/xcb.h>

class CCaptureHotKey : public QAbstractNativeEventFilter {
 public:
  explicit CCaptureHotKey(std::function<void()> pressed);
  ~CCaptureHotKey() override;
  CCaptureHotKey(const CCaptureHotKey&) = delete;
  CCaptureHotKey& operator=(const CCaptureHotKey&) = delete;

  // Grabs the key of the virtual-key code with the modifiers; when the grab fails it is released and tried
  // once more. 1 when grabbed, 0 otherwise (no X11 display, a key no grab can take, or a combination
  // another program holds).
  int Register(int code, bool alt, bool shift, bool ctrl);
  void Unregister();
  bool IsRegistered() const { return !keycodes_.empty(); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool Grab();

  std::function<void()> pressed_;
  std::vector<xcb_keycode_t> keycodes_;
  uint16_t modifiers_ = 0;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};
