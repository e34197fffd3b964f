/*
 * Runs one filter of a plug-in on a picture and merges what it painted back into that picture.
 * RunFilterEntry fills the shared RunState, builds a request of plain function pointers and calls
 * the plug-in once; the callbacks find the picture, the working copy and the mask through State(),
 * so runs must not overlap. PutPixel writes to the working copy, and MergeFilterResult then
 * applies mask, transparency, channel switches and selection to the picture. A progress sink turns
 * the run into a preview that FilterStopFlag can stop; without one it is a final apply that uses
 * the host's progress and message box.
 */
#include "app/filter_host/filter_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/addon_host/filter_list.h"
#include "app/addon_host/filter_records.h"
#include "app/addon_host/module_call.h"
#include "include/filter_request.h"
#include "include/ovx_dialogs.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "platform/numbers.h"
#include "platform/ui_hooks.h"

namespace {

// The run in progress, read by the callbacks the plug-in calls; one run at a time.
struct RunState {
  // Borrowed from the caller, who must keep the picture alive for the whole run; the result and
  // the mask are copies the run owns.
  CPicture* source = nullptr;
  std::unique_ptr<CPicture> result;
  // Stays null when the record has no mask picture. The stretch flag below counts just while this
  // is set.
  std::unique_ptr<CPicture> mask;
  bool stretch = false;
  int16_t value = 0;
  CFilterProgressSink* sink = nullptr;
};

// The plug-in's callbacks are plain functions with no argument for a context, so the run has to be
// reachable from a static place.
RunState& State() {
  static RunState state;
  return state;
}

bool Inside(const CPicture* picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture->GetWidth() && y < picture->GetHeight();
}

// Writes outside the result picture are ignored and reads there give black; coordinates are checked
// whole, so that one far outside never wraps into the picture.
void PutPixel(int x, int y, const uint8_t* bgr) {
  // Set before the plug-in is called and released when the run ends, so a plug-in must not keep
  // this callback for later use.
  CPicture* result = State().result.get();
  if (bgr != nullptr && Inside(result, x, y)) std::memcpy(result->GetRow(y) + 3 * x, bgr, 3);
}

// Reads the working copy, so a plug-in gets back what it has already written there. PictureRow
// below gives the source instead.
void GetPixel(int x, int y, uint8_t* bgr) {
  if (bgr == nullptr) return;
  CPicture* result = State().result.get();
  if (Inside(result, x, y)) {
    std::memcpy(bgr, result->GetRow(y) + 3 * x, 3);
  } else {
    bgr[0] = bgr[1] = bgr[2] = 0;
  }
}

int MaskValue(int x, int y) {
  const RunState& state = State();
  if (!state.mask) return 0;
  // The coordinates belong to the picture and not to the mask, hence the source's size is passed
  // for the stretching.
  return FilterMaskLevel(state.mask.get(), state.stretch, state.source->GetWidth(), state.source->GetHeight(), x, y);
}

void SetValue(int16_t value) { State().value = value; }
CPicture* GetSource() { return State().source; }
CPicture* GetDestination() { return State().result.get(); }
int PictureWidth() { return State().source->GetWidth(); }
int PictureHeight() { return State().source->GetHeight(); }

// Points into the source picture, so a filter that looks at neighbouring pixels through rows does
// not meet its own PutPixel output. A row outside gives null for the plug-in to test.
uint8_t* PictureRow(int y) {
  const CPicture* source = State().source;
  return y >= 0 && y < source->GetHeight() ? source->GetRow(y) : nullptr;
}

int MessageBoxOk(const char* text, const char* caption) {
  // A missing text becomes an empty one. The dialog's own answer is dropped, and the plug-in gets
  // 1.
  ovxDlgMessageBox(caption, text != nullptr ? text : "", 0, 1, 0);
  return 1;
}

// A preview runs on a worker thread, where no window may be made: the message is answered unseen.
int PreviewMessageBox(const char*, const char*) { return 1; }

void PreviewRange(int first, int last) {
  if (State().sink != nullptr) State().sink->SetRange(first, last);
}

int PreviewStep(int position) {
  // The flag is tested before the sink moves, so a stopped preview shows no further progress. The
  // 0 asks the plug-in to end; one that ignores it is handled after the call, where its result is
  // dropped.
  if (FilterStopFlag().load()) return 0;
  if (State().sink != nullptr) State().sink->SetPos(position);
  return 1;
}

void PreviewText(const char* text, const char*) {
  if (State().sink != nullptr) State().sink->SetText(text != nullptr ? text : "");
}

// Fills the fourth progress entry, so a plug-in that calls it reaches a function that does
// nothing.
void NoSpare(int) {}

// The parsed parameter values: kinds 1, 2 and 4 (colours and paths) give 0, every other kind its value
// text read as a number.
std::vector<float> ParseParameters(const FilterRecord* record) {
  // Starts with zeros and has one place more than there are slots. A skipped kind keeps its zero
  // at its own index, so value i still belongs to slot i.
  std::vector<float> values(kFilterSlots + 1, 0.0f);
  for (int i = 0; i < HostSlotCount(record->parameterCount); ++i) {
    const FilterParameter& parameter = record->parameters[i];
    if (parameter.kind == 1 || parameter.kind == 2 || parameter.kind == 4) continue;
    // The length is limited to the field size because a text that fills the field may have no
    // closing zero. Text that does not parse as a number counts as 0.
    const auto parsed =
        platform::ParseDoublePrefix(std::string_view(parameter.value, strnlen(parameter.value, kFilterTextSize)));
    values[static_cast<size_t>(i)] = static_cast<float>(parsed.value_or(0.0));
  }
  return values;
}

std::vector<int16_t> OptionValues(const FilterRecord* record) {
  std::vector<int16_t> values(kFilterSlots + 1, 0);
  for (int i = 0; i < HostSlotCount(record->optionCount); ++i) values[static_cast<size_t>(i)] = record->options[i].value;
  return values;
}

// Undoes the callbacks' view of the run when it ends, whichever way.
struct RunScope {
  // Runs on every return after the scope is made, also when copying the picture or mask fails, so
  // neither copies nor borrowed pointers outlive the run.
  ~RunScope() {
    RunState& state = State();
    state.result.reset();
    state.mask.reset();
    state.source = nullptr;
    state.sink = nullptr;
  }
};

}  // namespace

// Atomic because a preview runs on a worker thread while another thread may ask for the stop. An
// apply run clears the flag itself; before a preview the caller has to do it.
std::atomic<bool>& FilterStopFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

int FilterMaskLevel(const CPicture* mask, bool stretch, int width, int height, int x, int y) {
  const int maskWidth = mask->GetWidth();
  const int maskHeight = mask->GetHeight();
  // Keeps the divisions and remainders below away from zero; an empty mask or picture counts as
  // black.
  if (maskWidth <= 0 || maskHeight <= 0 || width <= 0 || height <= 0) return 0;
  int mx = 0;
  int my = 0;
  if (stretch) {
    const float sx = static_cast<float>(maskWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(maskHeight) / static_cast<float>(height);
    // Cutting off the fraction picks the mask pixel without blending: a mask 4 wide over a picture
    // 8 wide has the factor 0.5, so x = 3 gives 1.5 and reads column 1.
    mx = static_cast<int>(static_cast<float>(x) * sx);
    my = static_cast<int>(static_cast<float>(y) * sy);
  } else {
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again: -1 % 4 is -1, which becomes column 3.
    mx = ((x % maskWidth) + maskWidth) % maskWidth;
    my = ((y % maskHeight) + maskHeight) % maskHeight;
  }
  if (mx < 0 || my < 0 || mx >= maskWidth || my >= maskHeight) return 0;
  const uint8_t* pixel = mask->GetRow(my) + 3 * mx;
  // A plain average of the three bytes, from 0 for black to 255 for white.
  return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

// Changes source in place and uses result as its workspace: the mask step alters result first, the
// second step writes from it to source, and at the end it becomes a copy of source. The right and
// bottom edges are exclusive.
void MergeFilterResult(CPicture* source, CPicture* result, const CPicture* mask, const FilterMaskInfo* maskInfo,
                       float transparency, int left, int top, int right, int bottom,
                       const FilterMergeSettings& settings) {
  const int width = source->GetWidth();
  const int height = source->GetHeight();
  // The rectangle is read from the record after the plug-in has run and may have been changed
  // there, so it is cut to the picture before any row is touched.
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  if (left >= right || top >= bottom) {
    result->Copy(source);
    return;
  }

  // 1. The mask decides how much of the filtered pixel each place takes.
  if (mask != nullptr && maskInfo != nullptr && (maskInfo->mode == 1 || maskInfo->mode == 2)) {
    const bool negative = maskInfo->negative != 0;
    const bool stretch = maskInfo->stretch != 0;
    for (int y = top; y < bottom; ++y) {
      const uint8_t* s = source->GetRow(y);
      uint8_t* d = result->GetRow(y);
      for (int x = left; x < right; ++x) {
        // Takes the size of the whole picture, not of the rectangle, so a smaller rectangle does
        // not shift or rescale the mask.
        const int level = FilterMaskLevel(mask, stretch, width, height, x, y);
        if (maskInfo->mode == 1) {
          // The share of the filter: black applies it fully and white keeps the picture, or the other way
          // round with the negative flag.
          const int share = negative ? level : 255 - level;
          // Moves from the picture towards the filter by share / 255. Grey 128 gives the share
          // 127, so 0 with a filtered 255 becomes 127; the sum stays between the two bytes and
          // fits.
          for (int c = 3 * x; c < 3 * x + 3; ++c) d[c] = static_cast<uint8_t>(s[c] + (d[c] - s[c]) * share / 255);
        } else if ((negative ? 256 - level : level) >= 129) {
          // Puts the picture's own pixel back. Normally levels from 129 up keep the picture; with
          // the negative flag levels up to 127 do, since 256 - 127 = 129. Level 128 takes the
          // filter either way.
          std::memcpy(d + 3 * x, s + 3 * x, 3);
        }
      }
    }
  }

  // 2. Write back with the transparency, honouring switches and selection.
  const CSelection* selection = settings.selection != nullptr && settings.selection->HasMask() ? settings.selection : nullptr;
  const bool allChannels = settings.red && settings.green && settings.blue;
  // The weight of the filtered pixel: 0 % gives 255, 50 % gives 127 and 100 % gives 0. Values
  // beyond that range are clamped.
  const int level = std::clamp(static_cast<int>(255.0f - 255.0f * (transparency / 100.0f)), 0, 255);
  // Without transparency the filtered byte is taken directly, because the blend is not exact at
  // full weight: 10 towards 245 with level 255 would give 244.
  const bool blended = transparency != 0.0f;
  // With nothing to blend, select or switch off, whole row pieces can be copied.
  if (!blended && !settings.alphaMode && allChannels && selection == nullptr) {
    for (int y = top; y < bottom; ++y)
      std::memcpy(source->GetRow(y) + 3 * left, result->GetRow(y) + 3 * left, static_cast<size_t>(3 * (right - left)));
  } else {
    // In the byte order of a pixel, blue first, so that index i fits both the switch and the byte.
    const bool channel[3] = {settings.blue, settings.green, settings.red};
    for (int y = top; y < bottom; ++y) {
      uint8_t* s = source->GetRow(y);
      const uint8_t* d = result->GetRow(y);
      const std::span<const uint8_t> selected = selection != nullptr ? selection->MaskRow(y) : std::span<const uint8_t>();
      // An empty mask row means that nothing in this row is selected.
      if (selection != nullptr && selected.empty()) continue;
      for (int x = left; x < right; ++x) {
        if (selection != nullptr && (static_cast<size_t>(x) >= selected.size() || selected[static_cast<size_t>(x)] == 0))
          continue;
        // The three new bytes are gathered before any is stored, since the grey below needs them
        // together.
        int c[3];
        for (int i = 0; i < 3; ++i) {
          const int sv = s[3 * x + i];
          const int dv = d[3 * x + i];
          // For 10 towards 245 at 50 % the level is 127: (127 * -235 + 255) >> 8 is -116, which
          // gives 126. At level 0 the shift gives 0 and the picture's byte stays exact.
          c[i] = blended ? std::clamp(sv - ((level * (sv - dv) + 255) >> 8), 0, 255) : dv;
        }
        if (settings.alphaMode) {
          // Grey is made from the already blended bytes and goes into all three channels, whatever
          // the channel switches say.
          const uint8_t grey = static_cast<uint8_t>((c[0] + c[1] + c[2]) / 3);
          s[3 * x] = s[3 * x + 1] = s[3 * x + 2] = grey;
        } else {
          for (int i = 0; i < 3; ++i)
            if (channel[i]) s[3 * x + i] = static_cast<uint8_t>(c[i]);
        }
      }
    }
  }
  // 3. The result follows the merged picture.
  result->Copy(source);
}

int RunFilterOnPicture(CPicture* picture, FilterRecord* record, CFilterPlugin* plugin,
                       const FilterMergeSettings& settings, CFilterProgressSink* sink) {
  if (plugin == nullptr) return 0;
  return RunFilterEntry(picture, record, plugin->FilterEntry(), settings, sink);
}

int RunFilterEntry(CPicture* picture, FilterRecord* record, RipploFilterEntryProc entry,
                   const FilterMergeSettings& settings, CFilterProgressSink* sink) {
  // Refused before the shared state is touched, so there is nothing to clean up yet.
  if (picture == nullptr || !picture->HasPixels() || record == nullptr) return 0;
  RunState& state = State();
  // Made before the first field is set, so that each return below goes through its clean-up.
  RunScope scope;
  state.source = picture;
  state.sink = sink;
  state.result = std::make_unique<CPicture>();
  // The working copy starts as the picture itself, so pixels the plug-in does not write merge back
  // unchanged when no grey is asked for.
  if (!state.result->Copy(picture)) return 0;
  const FilterMaskInfo* maskInfo = record->mask;
  if (maskInfo != nullptr && maskInfo->mask != nullptr) {
    state.mask = std::make_unique<CPicture>();
    if (!state.mask->Copy(maskInfo->mask)) return 0;
    state.stretch = maskInfo->stretch != 0;
  }
  // Just an apply run drops an old stop request. A preview keeps one made before it began, and its
  // result is then not merged.
  if (sink == nullptr) FilterStopFlag().store(false);
  // Set to the whole picture at each run, so a rectangle left from an earlier run has no effect.
  record->left = 0;
  record->top = 0;
  record->right = picture->GetWidth();
  record->bottom = picture->GetHeight();

  // A transparency of 100 % would change nothing: the plug-in is not called.
  if (record->transparency / 100.0f == 1.0f) return 0;
  // Tested after the rectangle is set, so the record holds the picture's size even when nothing is
  // run.
  if (entry == nullptr) return 0;

  // The request carries raw pointers into these two lists, so they must stay alive and keep their
  // size until the plug-in returns.
  std::vector<float> values = ParseParameters(record);
  std::vector<int16_t> options = OptionValues(record);
  FilterParams params{0, 0, picture->GetWidth(), picture->GetHeight(), 0, HostSlotCount(record->parameterCount),
                      HostSlotCount(record->optionCount), values.data(), options.data(), record};
  FilterRun run{record->index, &params, record};
  static const FilterPixelOps pixelOps = {PutPixel, GetPixel, MaskValue, SetValue, GetSource, GetDestination};
  // Rebuilt for each run because it holds this run's pictures; the pixel functions above are the
  // same for every run and can be static.
  const FilterPictureOps pictureOps = {PictureWidth, PictureHeight, PictureRow, nullptr, picture, state.result.get()};
  // The request takes the address of a function pointer, not the function itself, so the pointer
  // needs a place of its own.
  static const FilterMessageBoxProc applyMessageBox = MessageBoxOk;
  static const FilterMessageBoxProc previewMessageBox = PreviewMessageBox;
  const bool preview = sink != nullptr;
  // Must not be null even for a preview, because its entries are copied below in both kinds of
  // run.
  const ProgressOps* hostProgress = HostProgress();
  const ProgressOps previewProgress = {PreviewRange, PreviewStep, PreviewText, NoSpare};
  const ProgressOps applyProgress = {hostProgress->SetRange, hostProgress->Step, hostProgress->Text, NoSpare};
  FilterRequest request{&run,
                        &pixelOps,
                        &pictureOps,
                        preview ? &previewProgress : &applyProgress,
                        preview ? &previewMessageBox : &applyMessageBox,
                        preview ? kFilterRunPreview : kFilterRunApply};

  // The name is read up to its field size, as a name that fills the field may lack a closing zero.
  const std::string status = "Applying \"" + std::string(record->name, strnlen(record->name, kFilterTextSize)) + "\"...";
  if (sink != nullptr) {
    sink->SetRange(0, 10);
    sink->SetPos(0);
    sink->SetText(status.c_str());
  } else if (hostProgress->Text != nullptr) {
    hostProgress->Text(status.c_str(), nullptr);
  }
  const int answer = entry(kFilterListRun, 0, &request);
  // A stopped preview keeps the picture as it was, even when the plug-in finished anyway.
  const bool merged = answer != 0 && !(sink != nullptr && FilterStopFlag().load());
  // The picture is first written here; a plug-in that answers 0 leaves the merge out and the
  // picture alone.
  if (merged) {
    MergeFilterResult(picture, state.result.get(), state.mask.get(), maskInfo, record->transparency, record->left,
                      record->top, record->right, record->bottom, settings);
  }
  // Sent after a stop or a failure as well, so that the preview's status does not stay on the
  // applying text. Returns before the plug-in call send no text.
  if (sink != nullptr) sink->SetText("Ready");
  return merged ? 1 : 0;
}

int ApplyFilterPlugin(CPicture* picture, FilterRecord* record, CFilterPlugin* plugin, bool red, bool green,
                      bool blue, bool alphaMode, const CSelection* selection) {
  // This scope and the next last until the return, so they cover the plug-in call and the merge.
  platform::WaitCursorScope wait;
  const platform::BusyScope busy;
  // The null sink makes this an apply run: it clears the stop flag and reports to the host's
  // progress.
  return RunFilterOnPicture(picture, record, plugin, {red, green, blue, alphaMode, selection}, nullptr);
}
