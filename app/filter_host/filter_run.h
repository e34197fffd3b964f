// Running a filter of a filter plug-in on one picture: the host copies the picture, hands the plug-in a
// FilterRequest with callbacks that read the unfiltered picture and write the result, and merges the result
// back through the optional mask, the transparency, the channel switches and the selection. The preview of
// the Filters dialog runs the same way on its worker thread, into preview pictures.
#pragma once

#include <atomic>

#include "include/filter_plugin.h"

class CFilterPlugin;
class CPicture;
class CSelection;

// Where a preview run reports progress; called on the worker thread.
class CFilterProgressSink {
 public:
  virtual ~CFilterProgressSink() = default;
  virtual void SetRange(int first, int last) = 0;
  virtual void SetPos(int position) = 0;
  virtual void SetText(const char* text) = 0;
};

// What one run merges: the channel switches, whether the picture is a grey picture of an alpha plane
// (its three bytes stay equal) and the selection (null: every pixel).
struct FilterMergeSettings {
  bool red = true;
  bool green = true;
  bool blue = true;
  bool alphaMode = false;
  const CSelection* selection = nullptr;
};

// Set from any thread to stop a preview run: the plug-in's progress step then answers 0 and the picture
// stays as it was.
std::atomic<bool>& FilterStopFlag();

// Runs the filter on the picture and merges the result into it; 1 when merged, 0 when the plug-in failed,
// was stopped or was not called (transparency 100). On 0 the picture is unchanged. With a sink the run is a
// preview: the plug-in is told so, its message box answers without a window, progress goes to the sink
// and the stop flag is honoured; without one it goes to the host's progress bar inside a busy bracket.
int RunFilterOnPicture(CPicture* picture, FilterRecord* record, CFilterPlugin* plugin,
                       const FilterMergeSettings& settings, CFilterProgressSink* sink);

// The same with the plug-in's filter entry (null: nothing runs).
int RunFilterEntry(CPicture* picture, FilterRecord* record, RipploFilterEntryProc entry,
                   const FilterMergeSettings& settings, CFilterProgressSink* sink);

// The final application with the host's progress bar.
int ApplyFilterPlugin(CPicture* picture, FilterRecord* record, CFilterPlugin* plugin, bool red, bool green,
                      bool blue, bool alphaMode, const CSelection* selection);

// The mask level at (x, y) of a mask laid over a picture of width x height: (R + G + B) / 3 of the mask
// pixel, stretched or repeated from the top-left corner; 0 outside.
int FilterMaskLevel(const CPicture* mask, bool stretch, int width, int height, int x, int y);

// Merges `result` (the filtered copy) into `source` within the rectangle (clipped to the picture): the mask
// first (mode 1 blends by the mask level, mode 2 keeps the unfiltered pixel where the mask is light; a
// negative flag turns the mask over), then the transparency (percent), the switches and the selection.
// `result` becomes a copy of `source`.
void MergeFilterResult(CPicture* source, CPicture* result, const CPicture* mask, const FilterMaskInfo* maskInfo,
                       float transparency, int left, int top, int right, int bottom,
                       const FilterMergeSettings& settings);
