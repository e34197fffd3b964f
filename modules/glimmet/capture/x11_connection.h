// The application's X11 connection and root window, when it runs on the xcb platform.
#pragma once

#include <xcb/xcb.h>

struct X11Connection {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  explicit operator bool() const { return connection != nullptr; }
};

X11Connection CurrentX11Connection();
