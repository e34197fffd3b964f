// The host's list of brushes from the brush libraries, the current one, and the single message record
// through which every brush procedure is called. Loading the libraries belongs to the host; the painting
// engine only sends messages to the current brush.
#pragma once

#include <cstdint>
#include <vector>

#include "include/brush_message.h"

struct BrushLibraryList {
  BrushLibraryList();

  // Every brush of every library, in load order; entries belong to the libraries' own tables.
  std::vector<BrushEntry*> brushes;
  int32_t current = 0;
  // The one message record; each sender sets only the fields of its code.
  BrushMessage message;

  BrushEntry* Current() const;
  // Hands the message to the current brush's procedure; its answer (1 handled), or 0 without a brush.
  int CallCurrent();
  // Sends a code that carries only the active document's working and document pictures (begin and end of
  // a stroke).
  int SendStrokeCode(int32_t code);
  // Sends one segment message for the active document, with the rectangle the segment touches widened by
  // half the current paint brush on each side.
  int SendSegment(int x1, int y1, int x2, int y2, int painting);
};

// The process's brush library list.
BrushLibraryList& GetBrushLibraryList();
