/*
 * Numbers clipboard formats by name for the whole process and provides a clipboard held in memory.
 * Clipboard() hands out that one unless another backend is installed.
 */
#include "platform/clipboard.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "platform/text_case.h"

namespace platform {
namespace {

std::mutex gFormatMutex;
std::map<std::string, ClipboardFormat, LessNoCase> gFormatsByName;  // names match without regard to case
std::map<ClipboardFormat, std::string> gNamesByFormat;
// The first name registered gets 0xC000, the next new one 0xC001.
ClipboardFormat gNextFormat = 0xC000;

MemoryClipboard gProcessClipboard;
ClipboardBackend* gBackend = nullptr;

}  // namespace

// A name already known in any letter case returns its existing number, and ClipboardFormatName
// keeps giving the spelling registered first.
ClipboardFormat RegisterClipboardFormat(const std::string& name) {
  std::lock_guard lock(gFormatMutex);
  auto found = gFormatsByName.find(name);
  if (found != gFormatsByName.end()) return found->second;
  ClipboardFormat format = gNextFormat++;
  gFormatsByName.emplace(name, format);
  gNamesByFormat.emplace(format, name);
  return format;
}

std::string ClipboardFormatName(ClipboardFormat format) {
  std::lock_guard lock(gFormatMutex);
  auto found = gNamesByFormat.find(format);
  return found == gNamesByFormat.end() ? std::string() : found->second;
}

// A second Open is refused until Close. Closing keeps the blocks, so they can be read after the
// next Open.
bool MemoryClipboard::Open() {
  if (open_) return false;
  open_ = true;
  return true;
}

void MemoryClipboard::Close() { open_ = false; }

void MemoryClipboard::Empty() { blocks_.clear(); }

bool MemoryClipboard::Set(ClipboardFormat format, const std::vector<uint8_t>& data) {
  return Take(format, std::vector<uint8_t>(data));
}

bool MemoryClipboard::Take(ClipboardFormat format, std::vector<uint8_t>&& data) {
  auto same = [format](const auto& block) { return block.first == format; };
  // Dropping the old block first keeps one block per format, ordered by latest setting: setting A,
  // B, then A again leaves B, A.
  blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(), same), blocks_.end());
  blocks_.emplace_back(format, std::move(data));
  return true;
}

// Returns a copy; nullopt means the format is absent, while a block without bytes gives an empty
// vector.
std::optional<std::vector<uint8_t>> MemoryClipboard::Get(ClipboardFormat format) {
  for (const auto& [blockFormat, data] : blocks_)
    if (blockFormat == format) return data;
  return std::nullopt;
}

bool MemoryClipboard::Has(ClipboardFormat format) {
  return std::any_of(blocks_.begin(), blocks_.end(), [format](const auto& block) { return block.first == format; });
}

// The backend is not owned and must outlive its use; null brings the process clipboard back.
void InstallClipboardBackend(ClipboardBackend* backend) { gBackend = backend; }

ClipboardBackend& Clipboard() { return gBackend != nullptr ? *gBackend : gProcessClipboard; }

}  // namespace platform
