// A small host for the tests of filter plug-ins: lists a plug-in's filters through its entry and runs one
// over a picture as the host does (a copy of the record, every slot's value parsed with "%f", a destination
// that starts as a copy of the source), recording the progress calls.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "include/filter_request.h"
#include "picture/picture.h"

class CFilterTestHost {
 public:
  explicit CFilterTestHost(RipploFilterEntryProc entry) : entry_(entry) {}
  ~CFilterTestHost() {
    if (entry_) entry_(kFilterListFree, 0, nullptr);
  }

  // Codes 1 and 2; the records stay valid until the host goes away.
  FilterList List() {
    FilterList list{};
    FilterList* pointer = &list;
    entry_(kFilterListRegister, 0, nullptr);
    entry_(kFilterListFill, 0, &pointer);
    list_ = list;
    return list;
  }
  const FilterRecord* Find(const char* name) const {
    for (int i = 0; i < list_.count; ++i)
      if (std::strcmp(list_.records[i].name, name) == 0) return &list_.records[i];
    return nullptr;
  }

  // What a run changes of the record's defaults.
  struct Settings {
    std::vector<std::pair<int, std::string>> values;  // slot, value text
    std::vector<int> chosen;                          // options switched on, their groups' others off
    std::vector<int> cleared;                         // options switched off
  };

  // Runs the record over `source` into `result` with the given index in the run block; the record's name
  // can be replaced to test the search by name.
  int Run(const FilterRecord& original, const CPicture& source, CPicture& result, const Settings& settings = {},
          uint32_t index = ~0u, const char* name = nullptr) {
    FilterRecord record = original;
    constexpr int kSlots = 11;
    std::vector<FilterParameter> parameters(original.parameters, original.parameters + kSlots);
    std::vector<FilterOption> options(original.options, original.options + kSlots);
    record.parameters = parameters.data();
    record.options = options.data();
    if (name) std::snprintf(record.name, sizeof record.name, "%s", name);
    for (const auto& [slot, text] : settings.values)
      std::snprintf(parameters[slot].value, sizeof parameters[slot].value, "%s", text.c_str());
    for (int slot : settings.chosen) {
      for (auto& option : options)
        if (option.group == options[slot].group && option.name[0]) option.value = 0;
      options[slot].value = 1;
    }
    for (int slot : settings.cleared) options[slot].value = 0;
    float values[kSlots + 1] = {};
    int16_t optionValues[kSlots + 1] = {};
    for (int i = 0; i < kSlots; ++i) {
      const int kind = parameters[i].kind;
      if (kind != 1 && kind != 2 && kind != 4) std::sscanf(parameters[i].value, "%f", &values[i]);
      optionValues[i] = options[i].value;
    }
    source_ = &source;
    result_ = &result;
    result.Copy(&source);
    const int width = source.GetWidth(), height = source.GetHeight();
    FilterParams params{0, 0, width, height, 0, kSlots - 1, kSlots - 1, values, optionValues, &record};
    FilterRun run{index == ~0u ? original.index : index, &params, &record};
    static const FilterPixelOps pixelOps = {PutPixel, GetPixel, MaskValue, SetValue, GetSource, GetDestination};
    const FilterPictureOps pictureOps = {Width, Height, Row, nullptr, const_cast<CPicture*>(&source), &result};
    static const ProgressOps progress = {SetRange, Step, Text, nullptr};
    static const FilterMessageBoxProc messageBox = MessageBox;
    FilterRequest request{&run, &pixelOps, &pictureOps, &progress, &messageBox};
    steps_.clear();
    steps_.reserve(1024);
    texts_.clear();
    const int answer = entry_(kFilterListRun, 0, &request);
    lastIndex_ = run.index;
    return answer;
  }

  static std::vector<int>& Steps() { return steps_; }
  static std::vector<std::string>& Texts() { return texts_; }
  // Step answers 0 at this position (-1: never).
  static void StopAt(int position) { stopAt_ = position; }
  // Step answers 0 from its (limit + 1)-th call of a run on (0: never).
  static void StopAfter(int limit) { stopAfter_ = limit; }
  uint32_t LastIndex() const { return lastIndex_; }

 private:
  static void PutPixel(int x, int y, const uint8_t* bgr) { result_->SetPixel(x, y, bgr); }
  static void GetPixel(int x, int y, uint8_t* bgr) { result_->GetPixel(x, y, bgr); }
  static int MaskValue(int, int) { return 255; }
  static void SetValue(int16_t) {}
  static CPicture* GetSource() { return const_cast<CPicture*>(source_); }
  static CPicture* GetDestination() { return result_; }
  static int Width() { return source_->GetWidth(); }
  static int Height() { return source_->GetHeight(); }
  static uint8_t* Row(int y) { return source_->GetRow(y); }
  static void SetRange(int, int) {}
  static int Step(int position) {
    steps_.push_back(position);
    const bool tooMany = stopAfter_ > 0 && static_cast<int>(steps_.size()) > stopAfter_;
    return position == stopAt_ || tooMany ? 0 : 1;
  }
  static void Text(const char* text, const char*) { texts_.push_back(text ? text : ""); }
  static int MessageBox(const char*, const char*) { return 1; }

  RipploFilterEntryProc entry_;
  FilterList list_{};
  uint32_t lastIndex_ = 0;
  static inline const CPicture* source_ = nullptr;
  static inline CPicture* result_ = nullptr;
  static inline std::vector<int> steps_;
  static inline std::vector<std::string> texts_;
  static inline int stopAt_ = -1;
  static inline int stopAfter_ = 0;
};
