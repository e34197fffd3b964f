/*
 * Holds the program's one set of ports and wraps some of them in functions that test a port before
 * calling it, since an empty std::function throws when called.
 */
#include "docview/document_ports.h"

DocumentPorts& DocPorts() {
  static DocumentPorts ports;
  return ports;
}

std::array<uint8_t, 3> DocBackgroundColor() {
  return DocPorts().backgroundColor ? DocPorts().backgroundColor() : std::array<uint8_t, 3>{0, 0, 0};
}

void DocRefreshToolWindows() {
  if (DocPorts().refreshToolWindows) DocPorts().refreshToolWindows();
}

int DocMessageBox(const char* caption, const std::string& text, int yes, int ok, int no) {
  if (!DocPorts().messageBox) return 0;
  return DocPorts().messageBox(caption, text, yes, ok, no);
}

std::string FormatText(const char* pattern, const std::string& value) {
  std::string text = pattern;
  // Only the first "%s" is replaced; a pattern without one comes back unchanged.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}
