/*
 * Opens a separate connection to an X server, maps a small window on it and polls that connection
 * for key presses. The connection made first carries every later request, and closing it makes the
 * server destroy the window.
 */
#include "testsupport/foreign_x_window.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

ForeignXWindow::ForeignXWindow(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  id_ = xcb_generate_id(connection_);
  const uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id_, screen->root, 0, 0, 80, 60, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  xcb_map_window(connection_, id_);
  // The window is mapped once the server has answered a later request.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

ForeignXWindow::~ForeignXWindow() { xcb_disconnect(connection_); }

bool ForeignXWindow::GotKeyPress() {
  using Clock = std::chrono::steady_clock;
  for (const auto start = Clock::now(); Clock::now() - start < std::chrono::seconds(2);) {
    // Empties the queue before sleeping: the poll answers null at once when nothing waits, and
    // events other than a press are freed and dropped.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The top bit marks an event sent by another client; masking it off counts such presses too.
      const bool press = (event->response_type & 0x7F) == XCB_KEY_PRESS;
      std::free(event);
      if (press) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace testsupport
