/*
 * Turns the resources of a plug-in file into filter entries without loading its code.
 * ReadPlugInFile fetches the resources and hands each PIPL one to ParsePiPL; if that yields no
 * entry, it indexes the resources by type and id and asks ParsePIMI for id 1, 2 and so on. The
 * parsers report an unusable description by returning nothing, and the file's path is filled in
 * last.
 */
#include "modules/postern/plugin_properties.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "include/ps_filter.h"

namespace {

constexpr uint32_t kKindKey = PS_FOURCC('k', 'i', 'n', 'd');
constexpr uint32_t kNameKey = PS_FOURCC('n', 'a', 'm', 'e');
constexpr uint32_t kCategoryKey = PS_FOURCC('c', 'a', 't', 'g');
constexpr uint32_t kEntryKey = PS_FOURCC('w', 'x', '8', '6');
constexpr size_t kPropertyHeader = 16;
constexpr size_t kListHeader = 10;

// The caller guarantees four bytes. The top byte is widened to unsigned first, since a value of
// 0x80 or more shifted by 24 does not fit a signed int.
uint32_t Le32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }

// A length byte, then the characters, never beyond the data.
std::string LengthPrefixed(std::span<const uint8_t> data) {
  if (data.empty()) return {};
  const size_t length = std::min<size_t>(data[0], data.size() - 1);
  return std::string(reinterpret_cast<const char*>(data.data() + 1), length);
}

// Text up to its zero, never beyond the data.
std::string ZeroEnded(std::span<const uint8_t> data) {
  const auto* text = reinterpret_cast<const char*>(data.data());
  return std::string(text, strnlen(text, data.size()));
}

// The kind is stored back to front: "MFB8" is turned into "8BFM" before the comparison, which
// ignores case.
bool IsFilterKind(std::span<const uint8_t> data) {
  if (data.size() < 4) return false;
  const char reversed[4] = {static_cast<char>(data[3]), static_cast<char>(data[2]), static_cast<char>(data[1]),
                            static_cast<char>(data[0])};
  return strncasecmp(reversed, "8BFM", 4) == 0;
}

}  // namespace

std::optional<PlugInEntry> ParsePiPL(std::span<const uint8_t> data) {
  if (data.size() < kListHeader) return std::nullopt;
  const uint32_t count = Le32(data.data() + 6);
  PlugInEntry entry;
  bool kindSeen = false;
  size_t at = kListHeader;
  for (uint32_t index = 0; index < count; ++index) {
    // The position never passes the end of the data, so neither this subtraction nor the one in
    // the length check can wrap.
    if (data.size() - at < kPropertyHeader) break;
    const uint32_t key = Le32(data.data() + at + 4);
    const uint32_t length = Le32(data.data() + at + 12);
    if (length > data.size() - at - kPropertyHeader) break;
    const std::span<const uint8_t> value = data.subspan(at + kPropertyHeader, length);
    switch (key) {
      case kKindKey:
        if (!IsFilterKind(value)) return std::nullopt;
        kindSeen = true;
        break;
      case kNameKey: entry.name = LengthPrefixed(value); break;
      case kCategoryKey: entry.category = LengthPrefixed(value); break;
      case kEntryKey: entry.entryPoint = ZeroEnded(value); break;
      default: break;
    }
    // Properties follow each other without padding: a 5-byte value in a property at 30 puts the
    // next one at 30 + 16 + 5 = 51.
    at += kPropertyHeader + length;
  }
  if (!kindSeen) return std::nullopt;
  return entry;
}

PlugInResourceIndex IndexResources(const std::vector<PlugInResource>& resources) {
  PlugInResourceIndex index;
  // The index holds views and pointers into the vector, which must outlive it unchanged. emplace
  // keeps the first of duplicates.
  for (const auto& resource : resources) index.emplace(std::make_pair(std::string_view(resource.type), resource.id), &resource);
  return index;
}

std::optional<PlugInEntry> ParsePIMI(const PlugInResourceIndex& resources, int id) {
  const auto info = resources.find({"PIMI", id});
  const auto name = resources.find({"_8BFM", id});
  if (info == resources.end() || name == resources.end()) return std::nullopt;
  // The text starts after two leading bytes; data of two bytes or fewer gives an empty string.
  const auto fromByteTwo = [](const std::vector<uint8_t>& bytes) {
    return bytes.size() > 2 ? ZeroEnded(std::span(bytes).subspan(2)) : std::string();
  };
  PlugInEntry entry;
  entry.category = fromByteTwo(info->second->data);
  entry.name = fromByteTwo(name->second->data);
  entry.entryPoint = "ENTRYPOINT" + std::to_string(id);
  return entry;
}

std::vector<PlugInEntry> ReadPlugInFile(const std::string& path) {
  std::vector<PlugInEntry> entries;
  try {
    const std::vector<PlugInResource> resources = ReadPlugInResources(path);
    for (const auto& resource : resources)
      if (resource.type == "PIPL")
        if (auto entry = ParsePiPL(resource.data)) entries.push_back(std::move(*entry));
    if (entries.empty()) {
      const PlugInResourceIndex index = IndexResources(resources);
      // The ids must run on from 1 without a gap: with 1 and 3 present, only 1 is read.
      for (int id = 1;; ++id) {
        auto entry = ParsePIMI(index, id);
        if (!entry) break;
        entries.push_back(std::move(*entry));
      }
    }
  } catch (const std::bad_alloc&) {
    return {};  // a file that asks for more than can be had describes no filter; the scan goes on
  }
  for (auto& entry : entries) {
    entry.reserved = 0;
    entry.path = path;
  }
  return entries;
}
