// A window of another program on a test's own X server: a client of its own, with a connection of its own,
// that takes the key presses the server sends it.
#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace testsupport {

class ForeignXWindow {
 public:
  // Maps an 80 x 60 window on the display's root window.
  explicit ForeignXWindow(const std::string& display);
  ~ForeignXWindow();
  ForeignXWindow(const ForeignXWindow&) = delete;
  ForeignXWindow& operator=(const ForeignXWindow&) = delete;

  uint32_t Id() const { return id_; }
  // Whether a key press has reached the window within two seconds.
  bool GotKeyPress();

 private:
  xcb_connection_t* connection_;
  uint32_t id_ = 0;
};

}  // namespace testsupport
