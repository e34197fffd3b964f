// A small stand-in for the host's side of a filter run, for tests and benchmarks: it loads a built plug-in,
// lists its filters, and runs one on a source picture into a destination copy the way the Filters dialog
// does (every slot's value parsed with "%f", the whole picture as the work rectangle, frame 0).
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "include/filter_plugin.h"
#include "include/filter_request.h"
#include "picture/picture.h"
#include "platform/dynamic_library.h"
#include "plugins/frame/filter_frame.h"

namespace filterhost {

// What the callbacks see: the pictures of the run in progress, and what the plug-in reported.
struct HostState {
  static inline CPicture* source = nullptr;
  static inline CPicture* destination = nullptr;
  static inline std::vector<int> steps;
  static inline std::vector<std::string> texts;
  static inline int stopAt = -1;  // Step answers 0 at this position
  static inline int stopAfter = 0;  // Step answers 0 from its (stopAfter + 1)-th call of a run on (0: never)

  static void PutPixel(int x, int y, const uint8_t* bgr) { destination->SetPixel(x, y, bgr); }
  static void GetPixel(int x, int y, uint8_t* bgr) { destination->GetPixel(x, y, bgr); }
  static int MaskValue(int, int) { return 255; }
  static void SetValue(int16_t) {}
  static CPicture* GetSource() { return source; }
  static CPicture* GetDestination() { return destination; }
  static int Width() { return source->GetWidth(); }
  static int Height() { return source->GetHeight(); }
  static uint8_t* Row(int y) { return source->GetRow(y); }
  static void SetRange(int, int) {}
  static int Step(int position) {
    steps.push_back(position);
    return position == stopAt || (stopAfter > 0 && static_cast<int>(steps.size()) > stopAfter) ? 0 : 1;
  }
  static void Text(const char* text, const char*) { texts.push_back(text ? text : ""); }
  static int MessageBox(const char*, const char*) { return 1; }
};

// Values a run changes from the record's defaults: parameter texts and option values by slot.
struct RunSettings {
  std::map<int, std::string> parameters{};
  std::map<int, int16_t> options{};
  int32_t runKind = kFilterRunApply;
};

class CFilterHost {
 public:
  ~CFilterHost() {
    if (filters_) filters_(kFilterListFree, 0, nullptr);
  }

  // Loads the plug-in and builds its filter list; false with Error() when it cannot.
  bool Open(const std::string& path) {
    if (!library_.Open(path)) return false;
    identify_ = library_.GetFunction<BrelixPluginEntryProc>("Brelix_Plugin_Entry");
    filters_ = library_.GetFunction<RipploFilterEntryProc>("Ripplo_Filter_Plugin_Entry");
    if (!identify_ || !filters_ || filters_(kFilterListRegister, 0, nullptr) != 1) return false;
    FilterList* pointer = &list_;
    return filters_(kFilterListFill, 0, &pointer) == 1;
  }
  std::string Error() const { return library_.Error(); }
  BrelixPluginEntryProc Identify() const { return identify_; }
  RipploFilterEntryProc Filters() const { return filters_; }
  const FilterList& List() const { return list_; }

  const FilterRecord* Find(const std::string& name) const {
    for (int i = 0; i < list_.count; ++i)
      if (name == list_.records[i].name) return &list_.records[i];
    return nullptr;
  }

  // Runs the named filter on a copy of the source made into the destination; the plug-in's answer, or -1
  // when no filter has that name.
  int Run(const std::string& name, CPicture* source, CPicture* destination, const RunSettings& settings = {}) {
    const FilterRecord* original = Find(name);
    if (!original) return -1;
    FilterRecord record = *original;
    std::vector<FilterParameter> parameters(original->parameters, original->parameters + kFilterLastSlot + 1);
    std::vector<FilterOption> options(original->options, original->options + kFilterLastSlot + 1);
    record.parameters = parameters.data();
    record.options = options.data();
    for (const auto& [slot, text] : settings.parameters)
      std::snprintf(parameters[slot].value, sizeof parameters[slot].value, "%s", text.c_str());
    float values[kFilterLastSlot + 2] = {};
    int16_t optionValues[kFilterLastSlot + 2] = {};
    for (int i = 0; i <= kFilterLastSlot; ++i) {
      const int kind = parameters[i].kind;
      if (kind != 1 && kind != 2 && kind != 4) std::sscanf(parameters[i].value, "%f", &values[i]);
      optionValues[i] = options[i].value;
    }
    for (const auto& [slot, value] : settings.options) optionValues[slot] = value;
    destination->Copy(source);
    HostState::source = source;
    HostState::destination = destination;
    HostState::steps.clear();
    HostState::texts.clear();
    FilterParams params{0, 0, source->GetWidth(), source->GetHeight(), 0, kFilterLastSlot, kFilterLastSlot,
                        values, optionValues, &record};
    FilterRun run{static_cast<uint32_t>(original->index), &params, &record};
    const FilterPixelOps pixelOps = {HostState::PutPixel,  HostState::GetPixel,  HostState::MaskValue,
                                     HostState::SetValue, HostState::GetSource, HostState::GetDestination};
    const FilterPictureOps pictureOps = {HostState::Width, HostState::Height, HostState::Row, nullptr, source,
                                         destination};
    const ProgressOps progress = {HostState::SetRange, HostState::Step, HostState::Text, nullptr};
    const FilterMessageBoxProc messageBox = HostState::MessageBox;
    FilterRequest request{&run, &pixelOps, &pictureOps, &progress, &messageBox, settings.runKind};
    return filters_(kFilterListRun, 0, &request);
  }

 private:
  platform::DynamicLibrary library_;
  BrelixPluginEntryProc identify_ = nullptr;
  RipploFilterEntryProc filters_ = nullptr;
  FilterList list_{};
};

}  // namespace filterhost
