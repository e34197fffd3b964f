// Running one filter plug-in on a work picture: the library is loaded by its absolute path, the filter
// record is filled, the selectors are called in order, the plug-in's tile requests are served by the
// advance-state routine, and its output is merged into the work picture by the channel switches, the
// selection and the alpha flag. One run at a time: the record, the buffers and the run context are
// module-wide.
#pragma once

#include <cstdint>
#include <functional>

#include "include/progress_ops.h"
#include "include/ps_filter.h"
#include "modules/postern/plugin_properties.h"

class CPicture;
class CSelection;
class PlugInDatabase;
class QWidget;

struct PlugInRunContext {
  QWidget* parent = nullptr;  // the plug-in's dialogs' parent; null: the host's main window
  CPicture* work = nullptr;   // the picture the plug-in reads
  CPicture* output = nullptr; // the copy its output is written into
  const uint8_t* foreground = nullptr;  // blue, green, red
  const uint8_t* background = nullptr;
  const ProgressOps* progress = nullptr;
  bool abort = false;
  const CSelection* selection = nullptr;
  bool alpha = false;
  const PlugInEntry* entry = nullptr;
  int serialNumber = 0;
  int interpolation = 2;
  // Offers a colour (red, green, blue) to the user; true when it was changed.
  std::function<bool(uint8_t* rgb)> pickColor;
};
PlugInRunContext& RunContext();
// The main window of the host, the parent of last resort.
void SetHostMainWindow(QWidget* window);

// Runs the entry on the work picture. 1 done (the work picture holds the merged result), 0 when the
// plug-in could not be loaded or refused one of its first three calls (the picture is left as it was).
int RunPlugInFilter(const PlugInDatabase& database, const PlugInEntry* entry, CPicture* work, const ProgressOps* progress,
                    const uint8_t* foreground, const uint8_t* background, bool red, bool green, bool blue, bool alpha,
                    const CSelection* selection);
// Calls the selectors of one run; true when the run reached its end.
bool CallFilterSelectors(const PlugInEntry& entry);
// The plug-in's About box.
void ShowPlugInAbout(const PlugInEntry& entry);
// The advance-state routine of the record; answers -108 when the output buffer cannot be had.
int16_t AdvanceState();
// Copies the planes of the rectangle between the picture and a buffer: from the picture into a new
// buffer (filled with `fill` first) when `buffer` is null, from `buffer` into the picture otherwise. The
// rectangle's reversed edges are swapped and it is clamped to the picture, in place; rows and columns run
// from top and left up to, not including, bottom and right. Null for a rectangle of no width or no height
// or an empty plane range.
uint8_t* ExchangePlanes(CPicture* picture, PsRect* rect, int first, int last, PsFixed rate, uint8_t fill, uint8_t* buffer);
// The record of the run under way, or null.
PsFilterRecord* CurrentFilterRecord();
