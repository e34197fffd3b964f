/*
 * Holds the one shared set of ports, empty until installed.
 */
#include "dialogs/info_window_ports.h"

InfoWindowPorts& InfoPorts() {
  static InfoWindowPorts ports;
  return ports;
}
