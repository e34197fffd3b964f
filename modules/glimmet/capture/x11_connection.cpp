/*
 * Takes the xcb connection from Qt's native X11 interface and the root window of its first screen;
 * without that interface the result stays empty.
 */
#include "modules/glimmet/capture/x11_connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

X11Connection CurrentX11Connection() {
  X11Connection x11;
  auto* native = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (native == nullptr || native->connection() == nullptr) return x11;
  x11.connection = native->connection();
  x11.root = xcb_setup_roots_iterator(xcb_get_setup(x11.connection)).data->root;
  return x11;
}
