/*
 * Grabs a key combination on the X11 root window and calls back when it is pressed. Register turns
 * the key code into a keysym, then into the keycodes that carry it, grabs those and installs the
 * object as a Qt native event filter, where the press arrives. The keycode list ties the methods
 * together: empty means not registered, and Unregister reads it to know what to release.
 */
#include "modules/glimmet/capture/capture_hot_key.h"

#include <QCoreApplication>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

#include "modules/glimmet/capture/x11_connection.h"
#include "modules/glimmet/engine/capture_keys.h"

namespace {

// Caps Lock and Num Lock (Mod2 on common layouts) must not stop the hot key.
constexpr uint16_t kIgnoredLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Only these bits of an event's state are compared: Ctrl with Num Lock is 0x14, masked to 0x04,
// which matches a hot key on Ctrl.
constexpr uint16_t kWatchedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

}  // namespace

CCaptureHotKey::CCaptureHotKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

CCaptureHotKey::~CCaptureHotKey() { Unregister(); }

int CCaptureHotKey::Register(int code, bool alt, bool shift, bool ctrl) {
  Unregister();
  const X11Connection x11 = CurrentX11Connection();
  const uint32_t sym = CaptureKeySym(code);
  if (!x11 || sym == 0) return 0;
  connection_ = x11.connection;
  root_ = x11.root;
  modifiers_ = static_cast<uint16_t>((alt ? XCB_MOD_MASK_1 : 0) | (shift ? XCB_MOD_MASK_SHIFT : 0) |
                                     (ctrl ? XCB_MOD_MASK_CONTROL : 0));
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
  if (symbols == nullptr) return 0;
  if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym)) {
    // One keysym can sit on several keycodes, and each of them is grabbed.
    for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k) keycodes_.push_back(*k);
    std::free(codes);
  }
  xcb_key_symbols_free(symbols);
  if (keycodes_.empty()) return 0;
  if (!Grab()) {
    // Unregister clears the list, so a copy is kept for the second attempt.
    const auto keycodes = keycodes_;
    Unregister();
    keycodes_ = keycodes;
    if (!Grab()) {
      Unregister();
      return 0;
    }
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
  return 1;
}

bool CCaptureHotKey::Grab() {
  bool grabbed = true;
  for (xcb_keycode_t keycode : keycodes_)
    for (uint16_t locks : kIgnoredLocks) {
      // The checked request waits for the server's answer, which is how a combination held by
      // another client shows. The loop goes on after an error, so some grabs may stand when false
      // is returned; Register releases them.
      xcb_generic_error_t* error = xcb_request_check(
          connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers_ | locks, keycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      if (error != nullptr) {
        grabbed = false;
        std::free(error);
      }
    }
  return grabbed;
}

void CCaptureHotKey::Unregister() {
  if (connection_ != nullptr) {
    for (xcb_keycode_t keycode : keycodes_)
      for (uint16_t locks : kIgnoredLocks) xcb_ungrab_key(connection_, keycode, root_, modifiers_ | locks);
    xcb_flush(connection_);
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  keycodes_.clear();
}

bool CCaptureHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (keycodes_.empty() || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  if (key->event != root_ || (key->state & kWatchedModifiers) != modifiers_) return false;
  for (xcb_keycode_t keycode : keycodes_)
    if (key->detail == keycode) {
      // Returning straight after the callback keeps the loop off the list, which the callback may
      // have cleared through Unregister.
      pressed_();
      return true;
    }
  return false;
}
