#include "platform/qt/load_stop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

// Xlib's name of a display connection (its header's macros would clash with Qt's names).
extern "C" char* XDisplayString(Display* display);

namespace platform {
namespace {

constexpr std::chrono::milliseconds kLookInterval{50};
constexpr xcb_keysym_t kEscapeSymbol = 0xFF1B;

bool gEscapePressed = false;
bool gWatching = false;  // whether the program's windows' key presses are watched now
std::chrono::steady_clock::time_point gLastLook;

// A connection to the X server of the program's windows beside Qt's own: the server reports the key presses
// of every window that a connection asks for, so this one hears those of the program's windows while Qt's
// wait to be handled.
class CWindowKeyWatch {
 public:
  explicit CWindowKeyWatch(const char* display) : connection_(xcb_connect(display, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    if (symbols == nullptr) return;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, kEscapeSymbol)) {
      for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) escapeCodes_.push_back(*code);
      std::free(codes);
    }
    xcb_key_symbols_free(symbols);
  }
  ~CWindowKeyWatch() { xcb_disconnect(connection_); }
  CWindowKeyWatch(const CWindowKeyWatch&) = delete;
  CWindowKeyWatch& operator=(const CWindowKeyWatch&) = delete;

  // The watch of this process when Qt runs on X11, connected to the server Qt's windows are on (which need not
  // be the one $DISPLAY names); null otherwise. A watch that could not be made is tried again at the next
  // call, so that one refused connection does not leave every later load unstoppable.
  static CWindowKeyWatch* Here(bool connect) {
    static std::unique_ptr<CWindowKeyWatch> watch;
    if (watch != nullptr || !connect || qGuiApp == nullptr) return watch.get();
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return nullptr;
    watch = std::make_unique<CWindowKeyWatch>(XDisplayString(x11->display()));
    if (watch->escapeCodes_.empty()) watch.reset();
    return watch.get();
  }

  // Asks for the key presses of every window the program has now (or, with `watching` false, no longer),
  // and forgets those made before.
  void Watch(bool watching) {
    const uint32_t events = watching ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_NO_EVENT;
    for (const QWindow* window : QGuiApplication::allWindows())
      if (window->handle() != nullptr)
        xcb_change_window_attributes(connection_, static_cast<xcb_window_t>(window->winId()), XCB_CW_EVENT_MASK,
                                     &events);
    // Once the server has answered a later request, whatever it sent before is in hand.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) std::free(event);
  }

  // Whether an Escape press has come since the last look.
  bool EscapePressed() {
    bool pressed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
        const xcb_keycode_t code = reinterpret_cast<const xcb_key_press_event_t*>(event)->detail;
        pressed = pressed || std::find(escapeCodes_.begin(), escapeCodes_.end(), code) != escapeCodes_.end();
      }
      std::free(event);
    }
    return pressed;
  }

 private:
  xcb_connection_t* connection_;
  std::vector<xcb_keycode_t> escapeCodes_;
};

// While installed, first among the application's filters: takes every key press it is shown, noting an
// Escape, so that no window acts on a key in the middle of a load.
class CKeyPressTaker : public QObject {
 public:
  CKeyPressTaker() { QCoreApplication::instance()->installEventFilter(this); }
  ~CKeyPressTaker() override { QCoreApplication::instance()->removeEventFilter(this); }
  CKeyPressTaker(const CKeyPressTaker&) = delete;
  CKeyPressTaker& operator=(const CKeyPressTaker&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    if (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) gEscapePressed = true;
    return true;
  }
};

bool OnApplicationThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

void BeginStoppableLoad() {
  gEscapePressed = false;
  gLastLook = {};
  if (!OnApplicationThread()) return;
  if (CWindowKeyWatch* watch = CWindowKeyWatch::Here(true)) {
    watch->Watch(true);
    gWatching = true;
  }
}

void EndStoppableLoads() {
  if (!gWatching || !OnApplicationThread()) return;
  gWatching = false;
  CWindowKeyWatch::Here(false)->Watch(false);
}

bool LoadStopRequested() {
  if (!OnApplicationThread()) return false;
  if (gEscapePressed) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - gLastLook < kLookInterval) return false;
  gLastLook = now;
  if (CWindowKeyWatch* watch = CWindowKeyWatch::Here(false); watch != nullptr && watch->EscapePressed())
    gEscapePressed = true;
  CKeyPressTaker taker;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::KeyPress);
  return gEscapePressed;
}

}  // namespace platform
