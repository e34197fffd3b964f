/*
 * Finds the active window's rectangle by asking the X server and cuts it out of a grab of the
 * whole screen. ActiveWindowArea reads the window's id from the root window, then its size and
 * position, and widens the rectangle by the frame if asked. CropTo captures only once there is an
 * area, so without one the caller's picture is not touched.
 */
#include "modules/glimmet/capture/screen_capture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "modules/glimmet/capture/x11_connection.h"
#include "picture/picture.h"
#include "vyx/picture_bitmap.h"

namespace {

// xcb allocates replies with malloc, so they are released with free.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  // The 1 asks for an existing atom only: an unknown name gives none instead of being created.
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Up to `count` 32-bit items of a window's property.
int ReadCardinals(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type, uint32_t* out,
                  int count) {
  const xcb_atom_t atom = Atom(c, name);
  if (atom == XCB_ATOM_NONE) return 0;
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, static_cast<uint32_t>(count)), nullptr),
      &std::free);
  if (!reply || reply->format != 32) return 0;
  // The value length is in bytes; a property of another type comes back empty and counts as 0
  // items.
  const int items = std::min(count, xcb_get_property_value_length(reply.get()) / 4);
  std::memcpy(out, xcb_get_property_value(reply.get()), static_cast<size_t>(items) * 4);
  return items;
}

int CropTo(CPicture* picture, const std::optional<CaptureArea>& area) {
  if (!area || !CaptureScreen(picture)) return 0;
  std::unique_ptr<CPicture> part(picture->CopyRect(area->left, area->top, area->right, area->bottom));
  if (part == nullptr) return 0;
  return picture->Copy(part.get());
}

}  // namespace

std::optional<CaptureArea> ActiveWindowArea(bool withFrame) {
  const X11Connection x11 = CurrentX11Connection();
  if (!x11) return std::nullopt;
  uint32_t window = 0;
  if (ReadCardinals(x11.connection, x11.root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, &window, 1) != 1 || window == 0)
    return std::nullopt;
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(x11.connection, xcb_get_geometry(x11.connection, window), nullptr), &std::free);
  // The geometry's own x and y are relative to the parent, which may be a window manager's frame,
  // so the position comes from translating the window's (0, 0) to the root.
  Reply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(x11.connection, xcb_translate_coordinates(x11.connection, window, x11.root, 0, 0),
                                      nullptr),
      &std::free);
  if (!geometry || !origin) return std::nullopt;
  // Inclusive corners: 100 x 80 at (40, 30) gives 40 to 139 and 30 to 109.
  CaptureArea area{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width - 1,
                   origin->dst_y + geometry->height - 1};
  uint32_t extents[4] = {};  // left, right, top, bottom
  // Without all four widths the client rectangle is returned as it is.
  if (withFrame && ReadCardinals(x11.connection, window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, extents, 4) == 4) {
    area.left -= static_cast<int>(extents[0]);
    area.right += static_cast<int>(extents[1]);
    area.top -= static_cast<int>(extents[2]);
    area.bottom += static_cast<int>(extents[3]);
  }
  return area;
}

int CaptureForegroundWindow(CPicture* picture) { return CropTo(picture, ActiveWindowArea(true)); }
int CaptureClientArea(CPicture* picture) { return CropTo(picture, ActiveWindowArea(false)); }
