// The plug-in's filter table: one record per registered filter, with its parameter, option and mask slots,
// and the run routine beside it. The records stay contiguous, as the host reads them as one array.
#pragma once

#include <memory>
#include <vector>

#include "plugins/frame/filter_frame.h"

class CFilterTable {
 public:
  // Appends a record with cleared slots and makes it current; false (table unchanged) when out of memory.
  bool Append(const char* name, const char* family, FilterRunProc run);
  // Frees every record and its slots.
  void Clear();

  int Count() const { return static_cast<int>(records_.size()); }
  FilterRecord* Records() { return records_.data(); }
  FilterRecord* Current() { return current_ < records_.size() ? &records_[current_] : nullptr; }
  // The index of the filter named by a run, corrected to the first record of that name; -1 when none.
  int FindRun(uint32_t index, const char* name) const;
  FilterRunProc Run(int index) const { return runs_[static_cast<size_t>(index)]; }

  void SetCurrentBlock(void* block) { block_ = block; }
  void* CurrentBlock() const { return block_; }

 private:
  struct Slots {
    std::unique_ptr<FilterParameter[]> parameters;
    std::unique_ptr<FilterOption[]> options;
    std::unique_ptr<FilterMaskInfo> mask;
  };
  std::vector<FilterRecord> records_;
  std::vector<Slots> slots_;
  std::vector<FilterRunProc> runs_;
  size_t current_ = static_cast<size_t>(-1);
  void* block_ = nullptr;
};

CFilterTable& FilterTable();
