/*
 * Builds and searches the filter table, kept as three parallel vectors in which one index means
 * the same filter. Append adds to all three or to none and remembers the new record as current for
 * the definition helpers. FindRun turns a host's index and name into the index that Run takes.
 */
#include "plugins/frame/filter_table.h"

#include <cstring>
#include <new>

bool CFilterTable::Append(const char* name, const char* family, FilterRunProc run) {
  constexpr int kSlots = kFilterLastSlot + 1;
  try {
    // Growing may move the records, so a pointer from Records or Current must not be kept across
    // an Append.
    records_.reserve(records_.size() + 1);
    slots_.reserve(slots_.size() + 1);
    runs_.reserve(runs_.size() + 1);
    Slots slots{std::make_unique<FilterParameter[]>(kSlots), std::make_unique<FilterOption[]>(kSlots),
                std::make_unique<FilterMaskInfo>()};
    for (int i = 0; i < kSlots; ++i) {
      slots.options[i].value = -1;
      slots.options[i].group = 1;
    }
    FilterRecord record{};
    // The record starts zeroed, so leaving out the last byte keeps a closing zero.
    std::strncpy(record.name, name, sizeof record.name - 1);
    std::strncpy(record.family, family, sizeof record.family - 1);
    record.index = static_cast<uint32_t>(records_.size());
    record.parameterCount = kFilterLastSlot;
    record.optionCount = kFilterLastSlot;
    record.parameters = slots.parameters.get();
    record.options = slots.options.get();
    record.mask = slots.mask.get();
    // The reserves above make these three appends unable to fail.
    records_.push_back(record);
    slots_.push_back(std::move(slots));
    runs_.push_back(run);
    current_ = records_.size() - 1;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CFilterTable::Clear() {
  records_.clear();
  records_.shrink_to_fit();
  slots_.clear();
  slots_.shrink_to_fit();
  runs_.clear();
  runs_.shrink_to_fit();
  // No size exceeds this value, so Current answers null.
  current_ = static_cast<size_t>(-1);
}

int CFilterTable::FindRun(uint32_t index, const char* name) const {
  if (records_.empty() || !name) return -1;
  const auto matches = [name](const FilterRecord& record) {
    return std::strncmp(record.name, name, sizeof record.name) == 0;
  };
  // Among records of the same name a matching index is kept; only a mismatch falls back to the
  // first match.
  if (index < records_.size() && matches(records_[index])) return static_cast<int>(index);
  for (size_t i = 0; i < records_.size(); ++i)
    if (matches(records_[i])) return static_cast<int>(i);
  return -1;
}
