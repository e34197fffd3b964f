/*
 * Asks the X server for the state of the whole keyboard in one blocking round trip and tests the
 * bits of the key codes that carry Escape, so no queued event has to be handled first.
 */
#include "platform/qt/key_state.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr xcb_keysym_t kEscapeSymbol = 0xFF1B;

// The key codes that give Escape on this display, asked once.
const std::vector<xcb_keycode_t>& EscapeCodes(xcb_connection_t* connection) {
  // The first call's connection fills the list; later calls get the same list whatever they pass.
  static const std::vector<xcb_keycode_t> codes = [connection] {
    std::vector<xcb_keycode_t> found;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (symbols == nullptr) return found;
    if (xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, kEscapeSymbol)) {
      // The library ends the list with XCB_NO_SYMBOL and leaves freeing it to the caller.
      for (xcb_keycode_t* code = list; *code != XCB_NO_SYMBOL; ++code) found.push_back(*code);
      std::free(list);
    }
    xcb_key_symbols_free(symbols);
    return found;
  }();
  return codes;
}

}  // namespace

bool EscapeKeyHeld() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  const std::vector<xcb_keycode_t>& codes = EscapeCodes(connection);
  if (codes.empty()) return false;
  const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
      xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
  if (!keymap) return false;
  // The map holds one bit per key code, lowest bit first: code 9 is byte 1, mask 2.
  for (xcb_keycode_t code : codes)
    if (keymap->keys[code / 8] & (1u << (code % 8))) return true;
  return false;
}

}  // namespace platform
